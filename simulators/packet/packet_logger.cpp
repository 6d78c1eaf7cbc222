#include "simulators/packet/packet_logger.h"

#include <algorithm>

namespace qarv::sim {

namespace {

constexpr std::uint16_t kSelect = 0;
constexpr std::uint16_t kNewId = 28;
constexpr std::size_t kMakerSize = 5;
constexpr std::uint16_t kBaudCode = 17;
constexpr std::uint16_t kDefaultBaudCode = 18;
constexpr std::uint16_t kPowerAlarmMask = 20;  // Its status is at 19, its dial mask at 21.
constexpr std::uint16_t kControl = 22;
constexpr std::uint16_t kDialOut = 23;  // Three numbers, padded with NULs.
constexpr std::size_t kDialOutSize = 12;
constexpr std::uint16_t kClock = 59;       // Second, minute, hour, day, month, year of the century, weekday (Sunday 1).
constexpr std::size_t kClockSetSize = 6;   // Up to the year: the clock works out the weekday itself.
constexpr std::uint16_t kMemorySize = 68;  // In bytes, three of them.
constexpr std::uint16_t kMasterEnd = 87;   // After the priorities of its eight power alarms, two bytes each.
// A data table's settings at addresses 4 to 31: interval, range, unit, where its samples end, the alarm levels, the
// current sample, offset, and the alarms' status, mask and dial mask.
constexpr std::size_t kLowAlarm = 12 - 4;
constexpr std::size_t kCurrentSample = 14 - 4;
constexpr std::size_t kAlarmMask = 20 - 4;
constexpr std::size_t kSeriesHead = 28;  // Addresses 4 to 31 of a data table.
constexpr std::uint8_t kBeginIdChange = 'C';
constexpr std::uint8_t kEndIdChange = '@';
constexpr std::size_t kFrameOverhead = 8;
constexpr WireTime kFrameGap = std::chrono::milliseconds(100);

// The time in the order of the master table's clock.
void PutClock(Bytes& out, DeviceTime time) {
    const CivilTime civil = Split(time);
    for (const int part :
         {civil.second, civil.minute, civil.hour, civil.day, civil.month, civil.year % 100, civil.weekday + 1}) {
        out.push_back(static_cast<std::uint8_t>(part));
    }
}

// A time stamp of a data table: year of the century first, down to the second.
void PutStamp(Bytes& out, DeviceTime time) {
    const CivilTime civil = Split(time);
    for (const int part : {civil.year % 100, civil.month, civil.day, civil.hour, civil.minute, civil.second}) {
        out.push_back(static_cast<std::uint8_t>(part));
    }
}

}  // namespace

std::uint16_t PacketCrc(ByteView bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
    }
    return crc;
}

PacketTable MasterTable(const PacketMaster& master) {
    PacketTable table{0, 0, Bytes(kMasterEnd - 4)};
    const auto at = [&](std::size_t address) -> std::uint8_t& { return table.data[address - 4]; };
    at(4) = static_cast<std::uint8_t>(master.id >> 8);
    at(5) = static_cast<std::uint8_t>(master.id);
    for (std::size_t i = 0; i < kMakerSize && i < master.maker.size(); ++i)
        at(6 + i) = static_cast<std::uint8_t>(master.maker[i]);
    at(11) = master.major;
    at(12) = master.minor;
    at(13) = master.analogueInputs;
    at(14) = master.analogueOutputs;
    at(15) = master.digitalInputs;
    at(16) = master.digitalOutputs;
    at(kBaudCode) = static_cast<std::uint8_t>(master.baud);
    at(kDefaultBaudCode) = static_cast<std::uint8_t>(master.defaultBaud);
    at(kPowerAlarmMask) = master.powerAlarmMask;
    at(kPowerAlarmMask + 1) = master.powerDialMask;
    at(kControl) = master.logging ? 1 : 0;
    for (std::size_t n = 0; n < master.dialOut.size(); ++n) {
        const std::string_view number = master.dialOut[n].substr(0, kDialOutSize);
        std::ranges::copy(number, table.data.begin() + static_cast<std::ptrdiff_t>(kDialOut + n * kDialOutSize - 4));
    }
    for (std::size_t i = 0; i < 3; ++i)
        at(kMemorySize + i) = static_cast<std::uint8_t>(master.memoryBytes >> (16 - 8 * i));
    return table;
}

PacketTable MasterTable(std::uint16_t id, std::string_view maker, std::uint8_t major, std::uint8_t minor) {
    return MasterTable(PacketMaster{.id = id, .maker = maker, .major = major, .minor = minor});
}

PacketTable SeriesTable(const PacketSeries& series) {
    Bytes memory(28);  // Addresses 4 to 31.
    memory[0] = static_cast<std::uint8_t>(series.interval >> 8);
    memory[1] = static_cast<std::uint8_t>(series.interval);
    std::copy(series.range.begin(), series.range.end(), memory.begin() + 2);
    memory[5] = series.unit;
    memory[kLowAlarm] = series.lowAlarm;
    memory[kLowAlarm + 1] = series.highAlarm;
    if (!series.samples.empty()) {
        // A sample's bytes stand low byte first; the current one, high byte first.
        const Bytes& newest = series.samples.back();
        if (newest.size() == 1) memory[kCurrentSample] = newest[0];
        if (newest.size() == 2) {
            memory[kCurrentSample] = newest[1];
            memory[kCurrentSample + 1] = newest[0];
        }
    }
    memory[kAlarmMask] = series.alarmMask;
    memory[kAlarmMask + 1] = series.dialMask;
    if (series.filler) {
        memory.push_back(255);
        if (series.type >= 8) memory.push_back(255);
    }
    for (auto sample = series.samples.rbegin(); sample != series.samples.rend(); ++sample) {
        memory.insert(memory.end(), sample->rbegin(), sample->rend());
    }
    const auto interval = std::chrono::milliseconds(series.interval * 100);
    PutStamp(memory, series.oldest - std::chrono::duration_cast<std::chrono::seconds>(interval));
    const std::size_t end = memory.size() + 4;
    memory[6] = static_cast<std::uint8_t>(end >> 8);
    memory[7] = static_cast<std::uint8_t>(end);
    // Room for its capacity: the settings, the filler, the samples and the stamp.
    const std::size_t room =
        series.capacity == 0 ? 0
                             : end - series.samples.size() * series.recordSize + series.capacity * series.recordSize;
    return {series.number, series.type, std::move(memory), static_cast<std::uint16_t>(room)};
}

PacketLogger::PacketLogger(PacketLoggerConfig config)
    : id_(config.id), baud_(config.baud), ignoresIdChange_(config.ignoresIdChange), clockAtStart_(config.clockAtStart) {
    for (PacketTable& table : config.tables) tables_[table.number] = std::move(table);
    const PacketTable* master = Table(0);
    if (master != nullptr && master->data.size() > kControl - 4) logging_ = master->data[kControl - 4] == 1;
}

const PacketTable* PacketLogger::Table(std::uint8_t number) const {
    const auto found = tables_.find(number);
    return found == tables_.end() ? nullptr : &found->second;
}

Bytes PacketLogger::TableImage(const PacketTable& table) const {
    const std::size_t length = table.length != 0 ? table.length : table.data.size() + 4;
    Bytes image(std::max(length, table.data.size() + 4));
    image[0] = table.number;
    image[1] = static_cast<std::uint8_t>(length >> 8);
    image[2] = static_cast<std::uint8_t>(length);
    image[3] = table.type;
    std::ranges::copy(table.data, image.begin() + 4);
    return image;
}

void PacketLogger::Hear(ByteView bytes, unsigned baud, WireTime at) {
    if (baud != baud_) return;
    if (at - lastHeard_ > kFrameGap) frame_.clear();
    lastHeard_ = at;
    for (const std::uint8_t byte : bytes) {
        frame_.push_back(byte);
        if (frame_.size() < 6) continue;
        const std::size_t count = frame_[2] == 'R' ? 1 : frame_[5];
        const std::size_t length = frame_[2] == 'R' ? 9 : count + kFrameOverhead;
        if (frame_.size() < length) continue;
        const Bytes frame = std::move(frame_);
        frame_.clear();
        Take(frame, at);
    }
}

void PacketLogger::SendReply(std::uint8_t code, std::uint16_t address, ByteView data, WireTime at) {
    Bytes frame{static_cast<std::uint8_t>(id_ >> 8),
                static_cast<std::uint8_t>(id_),
                code,
                static_cast<std::uint8_t>(address >> 8),
                static_cast<std::uint8_t>(address),
                static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    const std::uint16_t crc = PacketCrc(frame);
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    Reply(frame, at);
}

void PacketLogger::Write(PacketTable& table, std::uint16_t address, ByteView data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t where = address + i;
        if (where < 4) continue;
        if (table.data.size() < where - 3) table.data.resize(where - 3);
        table.data[where - 4] = data[i];
    }
}

DeviceTime PacketLogger::Now(WireTime at) const {
    return clockAtStart_ + std::chrono::duration_cast<std::chrono::seconds>(at - clockSetAt_);
}

// Second, minute, hour, day, month and year of the century.
void PacketLogger::SetClock(ByteView clock, WireTime at) {
    clockAtStart_ = MakeTime(2000 + clock[5], clock[4], clock[3], clock[2], clock[1], clock[0]);
    clockSetAt_ = at;
}

// 0 stops logging, 254 stops it and clears the store, 1 starts it.
void PacketLogger::Control(std::uint8_t value) {
    logging_ = value == 1;
    if (value != 254) return;
    for (auto& [number, table] : tables_) {
        if (number == 0 || table.data.size() < kSeriesHead) continue;
        table.data.resize(kSeriesHead);
        table.data[6] = 0;
        table.data[7] = 32;
    }
}

void PacketLogger::Take(ByteView frame, WireTime at) {
    if (PacketCrc(frame) != 0) return;
    const auto to = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
    if (to != id_ && to != 0) return;
    const std::uint8_t code = frame[2];
    const auto address = static_cast<std::uint16_t>(frame[3] << 8 | frame[4]);
    const std::uint8_t count = frame[5];
    const ByteView data = code == 'W' ? frame.subspan(6, count) : frame.subspan(5, 1);
    requests_.push_back({code, address, Bytes(data.begin(), data.end())});
    const std::uint8_t ok[] = {0};
    const std::uint8_t absent[] = {kAbsentStatus};

    if (code == 'W') {
        if (address == kSelect && count == 1) {
            const std::uint8_t value = data[0];
            if (value == kBeginIdChange) {
                pendingId_.reset();
            } else if (value == kEndIdChange) {
                SendReply('S', address, ok, at);
                if (pendingId_ && !ignoresIdChange_) id_ = *pendingId_;
                return;
            } else {
                selected_ = value;
                selectedAbsent_ = !tables_.contains(value);
                SendReply('S', address, selectedAbsent_ ? absent : ok, at);
                return;
            }
            SendReply('S', address, ok, at);
            return;
        }
        if (selectedAbsent_) {
            SendReply('S', address, absent, at);
            return;
        }
        if (selected_ == 0 && address == kClock && count >= kClockSetSize) SetClock(data, at);
        if (selected_ == 0 && address == kNewId && count >= 2)
            pendingId_ = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
        const bool baudChange = selected_ == 0 && address == kBaudCode;
        Write(tables_[selected_], address, data);
        if (selected_ == 0 && address == kControl) Control(data[0]);
        if (baudChange) {
            // The logger answers nothing and listens at the new rate.
            baud_ = data[0] == 7 ? 19200 : data[0] == 6 ? 9600 : 1200;
            return;
        }
        SendReply('S', address, ok, at);
        return;
    }
    if (code != 'R') return;
    const bool refused = selected_ == refused_.table && address >= refused_.from && address < refused_.to;
    if (selectedAbsent_ || refused) {
        SendReply('S', address, absent, at);
        return;
    }
    Bytes image = TableImage(tables_[selected_]);
    if (selected_ == 0) {
        Bytes clock;
        PutClock(clock, Now(at));
        if (image.size() < kClock + clock.size()) image.resize(kClock + clock.size());
        std::copy(clock.begin(), clock.end(), image.begin() + kClock);
    }
    Bytes reply(data[0]);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        if (address + i < image.size()) reply[i] = image[address + i];
    }
    SendReply('W', address, reply, at);
}

}  // namespace qarv::sim
