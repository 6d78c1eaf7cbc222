#include "simulators/vsk/vsk_logger.h"

#include <algorithm>

namespace qarv::sim {

namespace {

constexpr std::uint8_t kEnquiry = 0x05;
constexpr std::uint8_t kAnyAddress = 255;
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kMemorySize = 0x10000;
constexpr std::uint16_t kChannelFlags = 0x50;
constexpr std::uint8_t kStatusLogging = 0x01;
constexpr std::uint8_t kStatusClearOnStart = 0x10;
constexpr WireTime kFrameGap = std::chrono::milliseconds(100);  // A pause this long drops a half-heard frame.

std::uint8_t Sum(ByteView bytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : bytes) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

std::uint8_t TwoDigits(int year) {
    return static_cast<std::uint8_t>(year % 100);
}

}  // namespace

std::chrono::seconds VskChannel::Interval() const {
    const int unitSeconds = unit == VskUnit::Hours ? 3600 : unit == VskUnit::Minutes ? 60 : 1;
    return std::chrono::seconds(count * multiplier * unitSeconds);
}

VskChannel SteadyChannel(VskInput input, DeviceTime start, std::uint8_t count, VskUnit unit,
                         const std::vector<std::uint8_t>& values) {
    VskChannel channel;
    channel.input = input;
    channel.start = start;
    channel.count = count;
    channel.unit = unit;
    channel.stream = Bytes(values.begin(), values.end());
    channel.steadyBytes = true;
    return channel;
}

VskLogger::VskLogger(VskLoggerConfig config) : config_(std::move(config)), baud_(config_.defaultBaud) {
    banks_.assign(128, Bytes(kMemorySize));
    Bytes& main = Bank(kMainBank);
    for (int i = 0; i < 8; ++i) main[kChannelFlags + 2 * i] = config_.channels[i] ? 1 : 0;
    main[kStatus] = config_.logging ? kStatusLogging : 0;
    main[kAddress] = config_.address;
    main[kNotepadPointer] = static_cast<std::uint8_t>(config_.notepadPointer >> 8);
    main[kNotepadPointer + 1] = static_cast<std::uint8_t>(config_.notepadPointer);
    main[kNotepadBank] = config_.notepadBank;
    StoreNotepad(config_.notepad);
    if (config_.gsm)
        config_.gsm->SendWith([this](ByteView bytes, WireTime at, Milliseconds after) { Reply(bytes, at, after); });
    for (const auto& [address, bytes] : config_.memory) {
        for (std::size_t i = 0; i < bytes.size(); ++i) main[(address + i) % kMemorySize] = bytes[i];
    }
}

Bytes& VskLogger::Bank(std::uint8_t bank) {
    return banks_[bank >= 1 && bank <= 127 ? bank : 0];
}

const Bytes& VskLogger::Bank(std::uint8_t bank) const {
    return banks_[bank >= 1 && bank <= 127 ? bank : 0];
}

std::uint8_t VskLogger::Memory(std::uint16_t address, std::uint8_t bank) const {
    return Bank(bank)[address];
}

void VskLogger::LogWhileAway(std::chrono::seconds away, const std::map<int, std::vector<std::uint8_t>>& values) {
    config_.clockAtStart = ClockAt(lastHeard_) + away;
    lastHeard_ = {};
    mode_ = Mode::Asleep;
    baud_ = config_.defaultBaud;
    for (const auto& [channel, more] : values) {
        Bytes& stream = config_.channels.at(static_cast<std::size_t>(channel - 1)).value().stream;
        stream.insert(stream.end(), more.begin(), more.end());
    }
}

DeviceTime VskLogger::ClockAt(WireTime at) const {
    return config_.clockAtStart + std::chrono::duration_cast<std::chrono::seconds>(at);
}

Bytes VskLogger::ReadMemory(std::uint16_t address, std::size_t count, WireTime at) const {
    const Bytes& bank = Bank(selectedBank_);
    const CivilTime now = Split(ClockAt(at));
    const Bytes clock{0,
                      static_cast<std::uint8_t>(now.hour),
                      static_cast<std::uint8_t>(now.minute),
                      static_cast<std::uint8_t>(now.second),
                      static_cast<std::uint8_t>(now.month),
                      static_cast<std::uint8_t>(now.day),
                      TwoDigits(now.year),
                      static_cast<std::uint8_t>(now.weekday)};
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t where = (address + i) % kMemorySize;
        const bool inClock = where >= kClock && where < kClock + clock.size();
        bytes.push_back(inClock ? clock[where - kClock] : bank[where]);
    }
    return bytes;
}

void VskLogger::WriteMemory(std::uint16_t address, ByteView data) {
    Bytes& bank = Bank(selectedBank_);
    for (std::size_t i = 0; i < data.size(); ++i) bank[(address + i) % kMemorySize] = data[i];
}

void VskLogger::StoreNotepad(const std::vector<std::string>& lines) {
    Bytes& bank = Bank(Memory(kNotepadBank) == 0 ? kMainBank : Memory(kNotepadBank));
    std::size_t at = config_.notepadPointer;
    const auto put = [&](std::string_view text) {
        for (const char c : text) bank[at++ % kMemorySize] = static_cast<std::uint8_t>(c);
    };
    for (const std::string& line : lines) {
        put(line);
        put("\r");
    }
    put("!\r");
}

std::vector<std::string> VskLogger::NotepadLines() const {
    const Bytes& bank = Bank(Memory(kNotepadBank) == 0 ? kMainBank : Memory(kNotepadBank));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = config_.notepadPointer; at < kMemorySize; ++at) {
        const char c = static_cast<char>(bank[at]);
        if (c != '\r') {
            line += c;
            continue;
        }
        if (line == "!") break;
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

std::map<int, std::string> VskLogger::DeviceNotepad(std::uint8_t device) const {
    const auto found = deviceLines_.find(device);
    return found == deviceLines_.end() ? std::map<int, std::string>{} : found->second;
}

std::vector<std::string> VskLogger::Notepad() const {
    return NotepadLines();
}

void VskLogger::WriteNotepadLine(std::size_t line, ByteView text) {
    std::vector<std::string> lines = NotepadLines();
    const auto cr = std::find(text.begin(), text.end(), '\r');
    const std::string first(text.begin(), cr);
    if (first == "!") {
        lines.resize(std::min(lines.size(), line));
    } else {
        if (lines.size() <= line) lines.resize(line + 1);
        lines[line] = first;
        // The last line may carry the end of the notepad after its own CR.
        const std::string rest(cr, text.end());
        if (rest.starts_with("\r!\r")) lines.resize(line + 1);
    }
    StoreNotepad(lines);
}

Bytes VskLogger::ChannelStream(int channel, WireTime at) const {
    if (channel < 1 || channel > 8 || !config_.channels[channel - 1]) return {0, 0};
    VskChannel recording = *config_.channels[channel - 1];
    const int days = Memory(kDays);
    if (days > 0 && recording.steadyBytes && recording.Interval().count() > 0) {
        // Asked for n days, the logger sends what it logged from midnight n - 1 days back.
        const DeviceTime from = Midnight(ClockAt(at)) - std::chrono::days(days - 1);
        if (recording.start < from) {
            const auto interval = recording.Interval();
            const auto skipped = std::min<std::size_t>(
                (from - recording.start + interval - std::chrono::seconds(1)) / interval, recording.stream.size());
            recording.start += interval * static_cast<int>(skipped);
            recording.stream.erase(recording.stream.begin(), recording.stream.begin() + static_cast<long>(skipped));
        }
    }
    const CivilTime start = Split(recording.start);
    const Bytes settings{0,
                         TwoDigits(start.year),
                         static_cast<std::uint8_t>(start.month),
                         static_cast<std::uint8_t>(start.day),
                         static_cast<std::uint8_t>(start.second),
                         static_cast<std::uint8_t>(start.minute),
                         static_cast<std::uint8_t>(start.hour),
                         recording.count,
                         static_cast<std::uint8_t>(recording.unit),
                         recording.multiplier,
                         0,
                         static_cast<std::uint8_t>(recording.threshold ? 1 : 0),
                         0,
                         static_cast<std::uint8_t>(static_cast<unsigned>(recording.input) << 1),
                         0,
                         static_cast<std::uint8_t>(channel - 1)};
    const std::size_t length = 3 + settings.size() + recording.stream.size();
    Bytes stream{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0, 0, 0};
    stream.insert(stream.end(), settings.begin(), settings.end());
    stream.insert(stream.end(), recording.stream.begin(), recording.stream.end());
    return stream;
}

Bytes VskLogger::Block(std::uint8_t sequence, std::uint8_t channel, WireTime at) {
    if (sequence == 0) {
        sending_ = ChannelStream(channel, at);
        blockOffset_ = 0;
    } else if (lastSequence_ && sequence != *lastSequence_) {
        blockOffset_ += kBlockSize;
    }
    lastSequence_ = sequence;
    const std::size_t from = std::min(blockOffset_, sending_.size());
    const std::size_t to = std::min(from + kBlockSize, sending_.size());
    return Bytes(sending_.begin() + static_cast<long>(from), sending_.begin() + static_cast<long>(to));
}

void VskLogger::StartLogging(WireTime at) {
    Bytes& main = Bank(kMainBank);
    if ((main[kStatus] & kStatusClearOnStart) != 0) {
        for (auto& channel : config_.channels) {
            if (!channel) continue;
            channel->stream.clear();
            channel->start = ClockAt(at);
        }
        main[kStatus] &= static_cast<std::uint8_t>(~kStatusClearOnStart);
    }
    main[kStatus] |= kStatusLogging;
}

std::vector<std::uint8_t> VskLogger::BlockSequences() const {
    std::vector<std::uint8_t> sequences;
    for (const Bytes& command : commands_) {
        if (command.size() >= 2 && command[0] == 'B') sequences.push_back(command[1]);
    }
    return sequences;
}

void VskLogger::Hear(ByteView bytes, unsigned baud, WireTime at) {
    if (config_.gsm && config_.gsm->Hear(bytes, baud, at)) return;
    if (baud != baud_) return;  // At another rate the logger hears only noise.
    if (at - lastHeard_ > config_.idleTimeout && mode_ != Mode::Asleep) {
        mode_ = Mode::Asleep;
        baud_ = config_.defaultBaud;
        if (baud != baud_) return;
    }
    const WireTime gap = at - lastHeard_;
    lastHeard_ = at;
    if (gap > kFrameGap) frame_.clear();
    for (const std::uint8_t byte : bytes) {
        switch (mode_) {
            case Mode::Asleep:
                if (byte == '\r') {
                    mode_ = Mode::Terminal;
                    line_.clear();
                }
                break;
            case Mode::Terminal: HearTerminal(byte, at); break;
            case Mode::Framed: HearFramed(byte, at); break;
        }
    }
}

void VskLogger::SendText(std::string_view text, WireTime at) {
    Bytes reply{config_.leadByte};
    reply.insert(reply.end(), text.begin(), text.end());
    reply.push_back('\r');
    Reply(reply, at);
}

void VskLogger::HearTerminal(std::uint8_t byte, WireTime at) {
    if (byte == kEnquiry) {
        mode_ = Mode::Asleep;
        return;
    }
    if (line_.empty() && byte == 'C') {
        SendText(config_.idText, at);
        return;
    }
    if (line_.empty() && byte == 'L') {
        mode_ = Mode::Framed;
        frame_.clear();
        return;
    }
    if (byte != '\r') {
        line_ += static_cast<char>(byte);
        return;
    }
    RunTerminalLine(at);
    line_.clear();
}

void VskLogger::RunTerminalLine(WireTime at) {
    if (config_.gsm && config_.gsm->TerminalLine(line_, at)) return;
    if (line_.starts_with("I")) {
        const std::size_t request = inputRequests_[line_]++;
        for (const TimedReply& reply : LiveInputAnswer(config_.liveInputs, line_, config_.leadByte, request))
            Reply(reply.bytes, at, reply.after);
    } else if (line_ == "Q") {
        mode_ = Mode::Asleep;
        baud_ = config_.defaultBaud;
    } else if (line_.starts_with("D") && line_.size() >= 5) {
        const auto address = static_cast<std::uint16_t>(std::stoul(line_.substr(1, 4), nullptr, 16));
        static constexpr char kHex[] = "0123456789ABCDEF";
        const std::uint8_t value = ReadMemory(address, 1, at)[0];
        SendText(std::string{kHex[value >> 4], kHex[value & 15]}, at);
    } else if (line_.starts_with("J")) {
        static constexpr std::pair<std::string_view, unsigned> kRates[] = {
            {"J12", 1200}, {"J24", 2400}, {"J48", 4800}, {"J96", 9600}, {"J144", 14400}, {"J192", 19200}};
        for (const auto& [command, rate] : kRates) {
            if (line_ == command) baud_ = rate;
        }
    }
}

void VskLogger::HearFramed(std::uint8_t byte, WireTime at) {
    frame_.push_back(byte);
    if (frame_[0] < 2) {
        frame_.clear();
        return;
    }
    if (frame_.size() < frame_[0] + 1u) return;
    const Bytes frame = std::move(frame_);
    frame_.clear();
    const bool whole = frame.back() == Sum(ByteView(frame).first(frame.size() - 1));
    // Its address is the byte at 106, which a write changes at once; 254 and 255 reach any logger.
    const std::uint8_t own = Bank(kMainBank)[kAddress];
    const bool forMe = frame[1] == own || frame[1] == kAnyAddress || frame[1] == kAnyAddress - 1;
    // A Dialog device on the logger's bus takes its notepad lines at its own address.
    const bool forDevice = frame.size() >= 4 && frame[2] == 'w';
    if (!whole || !(forMe || forDevice) || frame.size() < 4) return;
    heardAddress_ = frame[1];
    RunFrame(ByteView(frame).subspan(2, frame.size() - 3), at);
}

void VskLogger::SendFrame(ByteView data, WireTime at) {
    Bytes frame{static_cast<std::uint8_t>(data.size() + 2), Bank(kMainBank)[kAddress]};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(Sum(frame));
    Reply(frame, at);
}

void VskLogger::RunFrame(ByteView command, WireTime at) {
    commands_.emplace_back(command.begin(), command.end());
    const Bytes ack{0};
    const auto address = [&] { return static_cast<std::uint16_t>(command[1] << 8 | command[2]); };
    switch (command[0]) {
        case 'V': SendFrame(AsBytesOf(config_.idText), at); return;
        case 'D':
            if (command.size() < 4) return;
            SendFrame(ReadMemory(address(), command[3] - (config_.shortReadAt == address() ? 1U : 0U), at), at);
            return;
        case 'M':
            if (command.size() < 3) return;
            WriteMemory(address(), command.subspan(3));
            if (config_.gsm) config_.gsm->MemoryWritten(address());
            if (address() == kClock && command.size() >= 3 + 7) {
                const ByteView clock = command.subspan(3);
                const DeviceTime set = MakeTime(2000 + clock[6], clock[4], clock[5], clock[1], clock[2], clock[3]);
                config_.clockAtStart = set - std::chrono::duration_cast<std::chrono::seconds>(at);
            }
            SendFrame(ack, at);
            return;
        case 'P': {
            if (command.size() < 2) return;
            const std::vector<std::string> lines = NotepadLines();
            const std::string text = command[1] < lines.size() ? lines[command[1]] + "\r" : "!\r";
            SendFrame(AsBytesOf(text), at);
            return;
        }
        case 'W':
            if (command.size() < 2) return;
            WriteNotepadLine(command[1], command.subspan(2));
            SendFrame(ack, at);
            return;
        case 'O':
            if (command.size() < 2) return;
            if (command[1] == 1) {
                StartLogging(at);
            } else {
                Bank(kMainBank)[kStatus] &= static_cast<std::uint8_t>(~kStatusLogging);
            }
            SendFrame(ack, at);
            return;
        case 'w': {
            if (command.size() < 2) return;
            const ByteView text = command.subspan(2);
            std::string line(text.begin(), text.end());
            if (!line.empty() && line.back() == '\r') line.pop_back();
            deviceLines_[heardAddress_][command[1]] = line;
            SendFrame(ack, at);
            return;
        }
        case 'R':
            if (command.size() < 2) return;
            selectedBank_ = command[1];
            SendFrame(ack, at);
            return;
        case 'B':
            if (command.size() < 3) return;
            SendFrame(Block(command[1], command[2], at), at);
            return;
        case 'Q':
            SendFrame(ack, at);
            mode_ = Mode::Asleep;
            baud_ = config_.defaultBaud;
            if (config_.gsm) config_.gsm->SessionEnded(at);
            return;
        default: return;
    }
}

}  // namespace qarv::sim
