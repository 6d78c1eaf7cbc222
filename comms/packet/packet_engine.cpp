#include "comms/packet/packet_engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "common/formats/data_join.h"
#include "common/formats/logger_float.h"
#include "comms/files/data_file_writer.h"
#include "comms/files/working_image.h"
#include "comms/jobs/job_steps.h"
#include "comms/link/frames.h"
#include "comms/packet/packet_tables.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kSelect = 0;
constexpr std::uint16_t kClock = 59;
constexpr std::uint16_t kControl = 22;
constexpr std::uint16_t kDataArea = 32;
constexpr std::size_t kStampSize = 6;
constexpr std::size_t kMostRead = 255;
constexpr std::size_t kMostDataRead = 252;
constexpr std::size_t kDataReadsPerBatch = 3;
constexpr std::size_t kMostProfileWrite = 144;
constexpr std::size_t kProfileAddress = 38;
constexpr std::size_t kProfileBytes = 4320;
constexpr std::uint8_t kStop = 0;
constexpr std::uint8_t kStopAndClear = 254;
constexpr std::uint8_t kStart = 1;
constexpr std::uint8_t kProfileType = 65;
constexpr std::uint8_t kFreshFromLogger = 0x08;
constexpr std::uint16_t kUnknownLogger = 65535;
constexpr std::uint8_t kAbsentTableProbe = 255;
constexpr std::uint32_t kWriteError = 120;  // To the progress window, with the text's id.

namespace flag {
constexpr std::uint16_t kDoNotSaveImage = 0x0040;
constexpr std::uint16_t kFinalText = 0x0080;
}  // namespace flag

// A reply frame of the packet protocol: its code, its address and its data.
struct Frame {
    std::uint8_t code = 0;
    std::uint16_t address = 0;
    ByteView data;
};

std::optional<Frame> FrameOf(const ReplyList& replies, std::size_t n) {
    const auto frame = replies.Frame(n);
    if (!frame || frame->size() < packet::kOverhead) return std::nullopt;
    ByteReader in(*frame);
    in.Skip(2);  // The logger's ID.
    Frame taken;
    taken.code = in.U8();
    taken.address = in.U16BigEndian();
    const std::uint8_t count = in.U8();
    taken.data = in.Take(std::min<std::size_t>(count, frame->size() - packet::kOverhead));
    return taken;
}

// A select or write that the logger took.
bool Accepted(const std::optional<Frame>& frame) {
    if (!frame || frame->code != packet::kStatus) return false;
    ByteReader status(frame->data);
    return status.U8() == 0 && status.Ok();
}

bool IsDataTable(std::uint8_t type) {
    return type >= 1 && type <= 16;
}

Strategy StrategyOf(std::uint8_t type) {
    return static_cast<Strategy>(type == 1 ? 2 : type);
}

PacketFileMessage JoinRefusalMessage(JoinRefusal refusal) {
    switch (refusal) {
        case JoinRefusal::IntervalDiffers: return PacketFileMessage::IntervalDiffers;
        case JoinRefusal::RangeDiffers: return PacketFileMessage::RangeDiffers;
        case JoinRefusal::OffsetDiffers: return PacketFileMessage::OffsetDiffers;
        case JoinRefusal::GapTooLong: return PacketFileMessage::GapTooLong;
        default: return PacketFileMessage::StrategyDiffers;
    }
}

bool IsCounting(std::uint8_t unit) {
    return unit == 14 || unit == 15 || unit == 20 || unit == 21;
}

// So many of a table's logging intervals, which are in tenths of a second.
Seconds IntervalsOf(std::uint16_t interval, std::int64_t count) {
    return Seconds(count * interval / 10);
}

// How a data table's samples are scaled in its channel's file.
struct TableScale {
    float range = 0;
    float offset = 0;
    std::string units;
};

TableScale ScaleOf(const LoggerTable& table, Strategy strategy, std::uint16_t interval) {
    TableScale scale;
    scale.range = DecodeLoggerFloat(
        {TableByte(table, 6).value_or(0), TableByte(table, 7).value_or(0), TableByte(table, 8).value_or(0)});
    // A count is kept as a rate per hour.
    if (strategy == Strategy::Count) scale.range *= 36000.0F / static_cast<float>(interval);
    const std::uint8_t unit = TableByte(table, 9).value_or(0);
    scale.units = UnitText(unit, scale.range);
    if (strategy == Strategy::Count && IsCounting(unit)) scale.units += "/hr";
    // A temperature's scale starts at an offset, in 254ths of its range.
    if (strategy == Strategy::Analogue && ((unit >= 8 && unit <= 11) || unit == 22)) {
        scale.offset =
            static_cast<float>(static_cast<std::int8_t>(TableByte(table, 18).value_or(0))) * scale.range / 254;
    }
    return scale;
}

}  // namespace

PacketEngine::PacketEngine(PacketEngineContext context) : context_(std::move(context)), state_(context_.link.State()) {}

LoggerTable* PacketEngine::Current() {
    if (!state_.image || currentTable_ >= state_.image->tables.size()) return nullptr;
    return &state_.image->tables[currentTable_];
}

bool PacketEngine::Select(std::uint8_t table) {
    return WriteByte(kSelect, table);
}

bool PacketEngine::Write(std::uint16_t address, ByteView data) {
    if (data.empty() || data.size() > kMostRead) return false;
    const ByteSpan into = state_.requests.AddWrite(address, static_cast<std::uint8_t>(data.size()));
    if (into.empty()) return false;
    std::ranges::copy(data, into.begin());
    return true;
}

bool PacketEngine::WriteByte(std::uint16_t address, std::uint8_t value) {
    const std::uint8_t data[] = {value};
    return Write(address, data);
}

bool PacketEngine::Read(std::uint16_t address, std::uint8_t count) {
    return count > 0 && state_.requests.AddRead(address, count);
}

bool PacketEngine::ReadSpread(std::uint16_t address, std::size_t count, std::size_t most) {
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(most, count - done);
        if (!Read(static_cast<std::uint16_t>(address + done), static_cast<std::uint8_t>(n))) return false;
        done += n;
    }
    return true;
}

void PacketEngine::Send(JobStep step) {
    state_.step = step;
    context_.link.SendCommandListForWorker();
}

void PacketEngine::SendOrFail(bool queued, JobStep step) {
    if (queued) {
        Send(step);
    } else {
        FailJob();
    }
}

// The job cannot go on: it ends at once, and fails.
void PacketEngine::FailJob() {
    state_.outcome = CommsState::Outcome::Failed;
    state_.step = JobStep::Closing;
    state_.result = ListResult::None;
}

void PacketEngine::Continue(bool reloadImage) {
    context_.control.StartJob(reloadImage, false);
}

void PacketEngine::Contact() {
    if ((state_.sessionFlags & session::kContacted) != 0) return;
    context_.replies.Answer(Command::JobContacting, state_.loggerId);
    context_.link.Events().ToProgressWindow(progress::kContacting, state_.loggerId);
    state_.sessionFlags = static_cast<std::uint16_t>(
        (state_.sessionFlags & ~(flag::kDoNotSaveImage | session::kVersionRead)) | session::kContacted);
}

void PacketEngine::Plan(bool restartChannels) {
    if (restartChannels) currentTable_ = 0;
    state_.stepRunning = true;
    state_.requests.Reset(state_.loggerId);
    if (!state_.image) {
        FailJob();
        return;
    }
    Contact();
    std::uint16_t& actions = state_.jobActions;
    if ((state_.sessionFlags & session::kVersionRead) == 0) {
        SendOrFail(Select(0) && Read(kClock, kStampSize), JobStep::Contact);
        return;
    }
    actions &= ~(job::kVersionUnwoken | job::kExtraCounters);
    if ((actions & job::kWriteProfiles) != 0 && PlanProfileWrite()) return;
    if ((actions & job::kReadTables) != 0) {
        PlanTableReads();
        return;
    }
    if ((actions & job::kDownloadData) != 0 && PlanDataTable()) return;
    if ((actions & job::kStopLogging) != 0) {
        PlanStop();
        return;
    }
    if ((actions & job::kWriteTables) != 0 && PlanTableWrites()) return;
    if ((actions & job::kSetClock) != 0) {
        PlanClock();
        return;
    }
    if ((actions & job::kControlStop) != 0) {
        SendOrFail(Select(0) && WriteByte(kControl, kStopAndClear), JobStep::ControlStop);
        return;
    }
    if ((actions & job::kStartLogging) != 0) {
        SendOrFail(Select(0) && WriteByte(kControl, kStopAndClear) && WriteByte(kControl, kStart),
                   JobStep::StartLogging);
        return;
    }
    if ((actions & job::kFinish) != 0) {
        state_.step = JobStep::Closing;
        state_.keepSession = false;
        if ((actions & job::kEndWithText) != 0) SendEndingText(context_.link);
        return;
    }
    // Nothing is left to do; the closing step answers.
    state_.image.reset();
    state_.keepSession = true;
    state_.step = JobStep::Closing;
}

bool PacketEngine::PlanProfileWrite() {
    const LoggerTable* profile = state_.image->FindKind(kProfileType);
    const std::uint8_t divisor = profile ? TableByte(*profile, 4).value_or(0) : 0;
    if (divisor == 0) {
        state_.jobActions &= ~job::kWriteProfiles;
        return false;
    }
    bool queued = Select(profile->number);
    const std::size_t bytes = kProfileBytes / divisor;
    for (std::size_t done = 0; done < bytes && queued; done += kMostProfileWrite) {
        const std::size_t n = std::min(kMostProfileWrite, bytes - done);
        const auto address = static_cast<std::uint16_t>(kProfileAddress + done);
        Bytes data(n);
        for (std::size_t i = 0; i < n; ++i) data[i] = TableByte(*profile, address + i).value_or(0);
        queued = Write(address, data);
    }
    // The profile's clock is kept past the end of the logger's own bytes.
    const std::size_t recordLength = profile->data.size() + 5;
    if (queued && recordLength >= 79) {
        const auto from = static_cast<std::uint16_t>(recordLength - 79);
        const std::uint8_t data[] = {TableByte(*profile, from).value_or(0), TableByte(*profile, from + 1).value_or(0)};
        queued = Write(6, data);
    }
    SendOrFail(queued, JobStep::ProfileWrite);
    return true;
}

void PacketEngine::PlanTableReads() {
    LoggerImage& image = *state_.image;
    batch_.clear();
    bool queued = true;
    if (!image.tables.empty()) {
        for (const LoggerTable& table : image.tables) {
            const std::size_t size = TableReadSize(HeaderOf(table));
            queued = queued && Select(table.number) && ReadSpread(0, size, kMostRead);
            batch_.push_back({table.number, (size + kMostRead - 1) / kMostRead});
        }
        SendOrFail(queued, JobStep::TableReads);
        return;
    }
    if (state_.loggerId == kUnknownLogger) {
        queued = Select(kAbsentTableProbe) && Read(0, 4);
    } else {
        for (int table = 0; table <= context_.maxTable && queued; ++table) {
            queued = Select(static_cast<std::uint8_t>(table)) && Read(0, 4);
        }
    }
    SendOrFail(queued, JobStep::TableHeaders);
}

bool PacketEngine::PlanDataTable() {
    const std::size_t count = state_.image->tables.size();
    while (currentTable_ < count && !IsDataTable(state_.image->tables[currentTable_].kind)) ++currentTable_;
    if (currentTable_ >= count) {
        state_.jobActions &= ~job::kDownloadData;
        currentTable_ = 0;
        if (state_.channelFailed) AbandonLaterActions(state_);
        return false;
    }
    const LoggerTable& table = state_.image->tables[currentTable_];
    context_.link.Log().Write(fmt::format("**** (Site:{})  Table:{} ****", state_.loggerId, table.number));
    const bool queued = Select(table.number) && Read(3, 9) && Read(kDataArea, 1);
    context_.link.Events().ToProgressWindow(progress::kJobTitle, 0);
    SendOrFail(queued, JobStep::DataTableHeader);
    return true;
}

void PacketEngine::PlanStop() {
    const LoggerTable* master = state_.image->FindKind(0);
    bool queued = true;
    if (master != nullptr) {
        std::string maker;
        for (std::size_t at = 6; at <= 9; ++at) maker.push_back(static_cast<char>(TableByte(*master, at).value_or(0)));
        if (maker == "INST") queued = Select(6) && WriteByte(34, 1);
    }
    queued = queued && Select(0) && WriteByte(kControl, kStop) && WriteByte(kControl, kStopAndClear);
    SendOrFail(queued, JobStep::StopLogging);
}

bool PacketEngine::PlanTableWrites() {
    // The image holds the logger's state as it was read; this job's own stop has come since.
    const LoggerTable* master = state_.image->FindKind(0);
    const std::uint8_t control = master ? TableByte(*master, kControl).value_or(1) : 1;
    state_.loggerStandby = stoppedByJob_ || control == kStop || control == kStopAndClear;
    bool any = false;
    writesDropped_ = false;
    batch_.clear();
    for (const LoggerTable& table : state_.image->tables) {
        if (!table.IsChanged()) continue;
        any = true;
        if (!Select(table.number)) {
            FailJob();
            return true;
        }
        const std::size_t before = state_.requests.Requests().size();
        WriteTableToLogger(table);
        batch_.push_back({table.number, state_.requests.Requests().size() - before});
    }
    if (!any) {
        state_.jobActions &= ~job::kWriteTables;
        return false;
    }
    // Changes that were not all sent must not be answered as written.
    SendOrFail(!writesDropped_, JobStep::TableWrites);
    return true;
}

void PacketEngine::PlanClock() {
    const DateTime now = ToDateTime(context_.link.Time().Now());
    const std::uint8_t clock[] = {static_cast<std::uint8_t>(now.second),
                                  static_cast<std::uint8_t>(now.minute),
                                  static_cast<std::uint8_t>(now.hour),
                                  static_cast<std::uint8_t>(now.day),
                                  static_cast<std::uint8_t>(now.month),
                                  static_cast<std::uint8_t>(now.year % 100),
                                  static_cast<std::uint8_t>((DayOfWeek(now) + 1) % 7 + 1)};  // Sunday is 1.
    SendOrFail(Select(0) && Write(kClock, clock), JobStep::ClockSet);
}

void PacketEngine::AddTableWrite(const LoggerTable& table, std::uint16_t address, std::size_t count,
                                 std::optional<std::uint16_t> from) {
    const std::uint16_t source = from.value_or(address);
    for (std::size_t done = 0; done < count; done += kMostRead) {
        const std::size_t n = std::min(kMostRead, count - done);
        Bytes data(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto byte = TableByte(table, source + done + i);
            if (!byte) return;  // Past the record: nothing of it is sent.
            data[i] = *byte;
        }
        if (!Write(static_cast<std::uint16_t>(address + done), data)) {
            writesDropped_ = true;
            return;
        }
    }
}

void PacketEngine::WriteTableToLogger(const LoggerTable& table) {
    const bool fresh = (table.flags & kFreshFromLogger) != 0;
    const std::uint16_t length = table.statedLength;
    switch (table.kind) {
        case 0:
            if ((state_.jobActions & job::kEndWithText) == 0) {
                AddTableWrite(table, 4, 2);
                if (const std::uint16_t id = TableWord(table, 4); id != 0) state_.loggerId = id;
            }
            AddTableWrite(table, 23, 36);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 10:
            if (state_.loggerStandby) AddTableWrite(table, 4, 6);
            AddTableWrite(table, 12, 2);
            break;
        case 17: AddTableWrite(table, 4, 252); return;
        case 25: AddTableWrite(table, 17, 1); break;
        case 33:
            if (length > 4) AddTableWrite(table, 4, length - 4u);
            return;
        case kProfileType:
            AddTableWrite(table, 5, 1);
            if (fresh) {
                AddTableWrite(table, 6, 5);
                AddTableWrite(table, 18, 1);
                if ((TableByte(table, 18).value_or(0) & 3) == 1) AddTableWrite(table, 11, 1);
            }
            AddTableWrite(table, 34, 4);
            break;
        case 66:
        case 67:
            if (LowByte(length) > 4) AddTableWrite(table, 4, LowByte(length) - 4u);
            return;
        default: return;
    }
    const std::size_t extra = table.kind == 25 ? 1 : 0;
    if (fresh) {
        AddTableWrite(table, 19, 3 + extra);
    } else {
        AddTableWrite(table, 20, 2 + extra);
    }
}

void PacketEngine::Process() {
    switch (state_.step) {
        case JobStep::Closing: Close(); return;
        case JobStep::Contact: TakeClock(); return;
        case JobStep::ProfileWrite: state_.jobActions &= ~job::kWriteProfiles; break;
        case JobStep::StopLogging:
            state_.jobActions &= ~job::kStopLogging;
            stoppedByJob_ = true;
            break;
        case JobStep::TableWrites: TakeTableWrites(); return;
        case JobStep::ClockSet: state_.jobActions &= ~job::kSetClock; break;
        case JobStep::StartLogging: state_.jobActions &= ~job::kStartLogging; break;
        case JobStep::ControlStop: state_.jobActions &= ~job::kControlStop; break;
        case JobStep::TableHeaders: TakeTableHeaders(); return;
        case JobStep::TableReads: TakeTables(); return;
        case JobStep::ProfileReads: TakeProfile(); return;
        case JobStep::DataTableHeader: TakeDataTableHeader(); return;
        case JobStep::ChannelStart: TakeTimeStamp(); return;
        case JobStep::ChannelData: TakeData(); return;
        default: FailJob(); return;
    }
    Continue();
}

// A table whose select the logger refused took none of its writes: the job has not done what was asked.
void PacketEngine::TakeTableWrites() {
    std::size_t n = 1;
    for (const TableInBatch& entry : batch_) {
        const bool selected = Accepted(FrameOf(state_.replies, n));
        n += 1 + entry.requests;
        if (!selected) {
            context_.link.Log().Write(
                fmt::format("PacketReplyStep - The logger refused table {}: its changes were not written",
                            entry.number),
                Importance::Always);
            context_.link.Events().ToProgressWindow(progress::kTableRefused, entry.number);
            FailJob();
            return;
        }
    }
    state_.jobActions &= ~job::kWriteTables;
    Continue();
}

DateTime PacketEngine::StampTime(ByteView stamp) const {
    const DateTime pc = ToDateTime(context_.link.Time().Now());
    ByteReader in(stamp);
    const std::uint8_t year = in.U8();
    const std::uint8_t month = in.U8();
    const std::uint8_t day = in.U8();
    const std::uint8_t hour = in.U8();
    const std::uint8_t minute = in.U8();
    const std::uint8_t second = in.U8();
    return {static_cast<std::uint16_t>(LoggerYear(year, pc.year)), month, day, hour, minute, second};
}

void PacketEngine::TakeClock() {
    const auto clock = FrameOf(state_.replies, 2);
    if (!clock || clock->code != packet::kWrite || clock->data.size() < kStampSize) {
        FailJob();  // A reply too short for what it must hold.
        return;
    }
    state_.sessionFlags |= session::kVersionRead;
    context_.replies.Answer(Command::JobTalking, state_.loggerId);
    ByteReader c(clock->data);
    const std::uint8_t second = c.U8();
    const std::uint8_t minute = c.U8();
    const std::uint8_t hour = c.U8();
    const std::uint8_t day = c.U8();
    const std::uint8_t month = c.U8();
    const std::uint8_t year = c.U8();
    const DateTime pc = ToDateTime(context_.link.Time().Now());
    const DateTime logger{static_cast<std::uint16_t>(LoggerYear(year, pc.year)), month, day, hour, minute, second};
    clockOffset_ = (logger - pc).count();
    if ((state_.jobActions & job::kEndWithText) == 0 && state_.loggerId == 0) {
        // The select's reply comes from the logger's own ID.
        state_.loggerId = ByteReader(*state_.replies.Frame(1)).U16BigEndian();
        Continue(true);
        return;
    }
    Continue();
}

void PacketEngine::TakeTableHeaders() {
    std::vector<LoggerTable> found;
    for (std::size_t n = 1; n + 1 <= state_.replies.Count(); n += 2) {
        const auto select = FrameOf(state_.replies, n);
        const auto header = FrameOf(state_.replies, n + 1);
        if (!Accepted(select) || !header || header->code != packet::kWrite) continue;
        ByteReader h(header->data);
        const std::uint8_t number = h.U8();
        const std::uint16_t length = h.U16BigEndian();
        const std::uint8_t type = h.U8();
        if (h.Ok()) found.push_back(MakePacketTable({number, length, type}));
    }
    LoggerImage& image = *state_.image;
    image.tables = std::move(found);
    batch_.clear();
    state_.requests.Reset(state_.loggerId);
    bool queued = true;
    for (const LoggerTable& table : image.tables) {
        const std::size_t size = TableReadSize(HeaderOf(table));
        const std::size_t rest = size > 4 ? size - 4 : 0;
        queued = queued && Select(table.number) && ReadSpread(4, rest, kMostRead);
        batch_.push_back({table.number, (rest + kMostRead - 1) / kMostRead});
    }
    if (batch_.empty()) {
        FinishTableRead();
        return;
    }
    SendOrFail(queued, JobStep::TableReads);
}

void PacketEngine::TakeTables() {
    LoggerImage& image = *state_.image;
    const ReplyList& replies = state_.replies;
    std::size_t n = 1;
    LoggerTable* profile = nullptr;
    for (const TableInBatch& entry : batch_) {
        const bool selected = Accepted(FrameOf(replies, n++));
        LoggerTable* table = image.FindTableRecord(entry.number);
        const std::size_t first = n;
        n += entry.requests;
        if (!selected || table == nullptr) continue;
        const auto head = FrameOf(replies, first);
        if (head && head->address == 0) {
            // A table read from its start: its type follows its number and length.
            ByteReader start(head->data);
            if (const std::uint8_t type = start.Skip(3).U8(); start.Ok() && type != table->kind) continue;
        }
        for (std::size_t r = first; r < n; ++r) {
            const auto frame = FrameOf(replies, r);
            if (frame && frame->code == packet::kWrite) PutTableBytes(*table, frame->address, frame->data);
        }
        if (table->kind == 0) {
            std::string maker;
            for (std::size_t at = 6; at <= 8; ++at)
                maker.push_back(static_cast<char>(TableByte(*table, at).value_or(0)));
            state_.idText = fmt::format("{}v {}.{:02}", maker.c_str(), TableByte(*table, 11).value_or(0),
                                        TableByte(*table, 12).value_or(0));
            state_.loggerStandby = TableByte(*table, kControl).value_or(0) == kStop;
            context_.link.Events().ToProgressWindow(progress::kIdentity, state_.loggerId);
        }
        if (table->kind == kProfileType && profile == nullptr && TableByte(*table, 4).value_or(0) != 0) profile = table;
    }
    if (profile != nullptr) {
        batch_ = {{profile->number, 0}};
        state_.requests.Reset(state_.loggerId);
        SendOrFail(
            Select(profile->number) && ReadSpread(kProfileAddress, kProfileBytes / *TableByte(*profile, 4), kMostRead),
            JobStep::ProfileReads);
        return;
    }
    FinishTableRead();
}

void PacketEngine::TakeProfile() {
    LoggerTable* profile = batch_.empty() ? nullptr : state_.image->FindTableRecord(batch_.front().number);
    std::size_t at = kProfileAddress;
    for (std::size_t n = 2; profile != nullptr && n <= state_.replies.Count(); ++n) {
        const auto frame = FrameOf(state_.replies, n);
        if (!frame || frame->code != packet::kWrite) continue;
        PutTableBytes(*profile, at, frame->data);
        at += frame->data.size();
    }
    FinishTableRead();
}

void PacketEngine::FinishTableRead() {
    if ((state_.sessionFlags & flag::kDoNotSaveImage) == 0 &&
        !SaveLoggerImage(context_.files, context_.programFolder, *state_.image, ProtocolFamily::Packet)) {
        context_.link.Log().Write("PacketReplyStep - Failed to save the logger image");
        // Whoever asked for the tables alone would find none.
        if ((state_.jobActionsReceived & job::kDownloadData) == 0) state_.outcome = CommsState::Outcome::Failed;
    }
    state_.jobActions &= ~job::kReadTables;
    currentTable_ = 0;
    Continue();
}

void PacketEngine::PassOver(bool failed) {
    if (failed) state_.channelFailed = true;
    state_.currentChannel = 0;
    ++currentTable_;
    Continue();
}

void PacketEngine::TakeDataTableHeader() {
    LoggerTable* table = Current();
    if (table == nullptr || !Accepted(FrameOf(state_.replies, 1))) {
        PassOver(false);  // No such table in the logger.
        return;
    }
    const auto head = FrameOf(state_.replies, 2);
    const auto area = FrameOf(state_.replies, 3);
    if (!head || !area || head->code != packet::kWrite || area->code != packet::kWrite || head->data.size() < 9 ||
        area->data.empty()) {
        FailJob();
        return;
    }
    // Read from address 3: the type, then the table's addresses 4 to 9, then the end of its data at 10.
    ByteReader h(head->data);
    const auto inlet = [](std::uint8_t type) { return type == 1 || type == 2; };
    const auto sameType = [&](std::uint8_t a, std::uint8_t b) { return a == b || (inlet(a) && inlet(b)); };
    bool same = sameType(h.U8(), table->kind);
    for (std::size_t at = 4; at <= 9; ++at) same = TableByte(*table, at) == h.U8() && same;
    if (!same) {
        context_.link.Log().Write(fmt::format("Table {} is not as the image holds it: passed over", table->number));
        PassOver(false);
        return;
    }
    const std::uint16_t pointer = h.U16BigEndian();
    const std::size_t recordSize = RecordSize(StrategyOf(table->kind));
    if (pointer < kDataArea + kStampSize + 1 || recordSize == 0) {
        PassOver(false);  // Empty, or of a kind that no file holds.
        return;
    }
    if (TableWord(*table, 4) == 0) {
        PassOver(true);  // No interval: no time can be given to its samples.
        return;
    }
    dataStart_ = kDataArea;
    if (ByteReader(area->data).U8() == 0xFF) {
        ++dataStart_;
        if (table->kind >= 8) ++dataStart_;
    }
    const std::size_t stampAt = pointer - kStampSize;
    const std::size_t window = stampAt > dataStart_ ? stampAt - dataStart_ : 0;
    state_.packetBytesLeft = static_cast<std::uint32_t>(window / recordSize * recordSize);
    state_.packetBytesTotal = 0;  // Known once the file says how much of the window it holds.
    state_.currentChannel = table->number;
    state_.requests.Reset(state_.loggerId);
    SendOrFail(Read(static_cast<std::uint16_t>(stampAt), kStampSize), JobStep::ChannelStart);
}

void PacketEngine::TakeTimeStamp() {
    const auto stamp = FrameOf(state_.replies, 1);
    if (!stamp || stamp->code != packet::kWrite || stamp->data.size() < kStampSize) {
        FailJob();
        return;
    }
    const auto held = BGDownloadData(stamp->data);
    if (!held) {
        PassOver(true);
        return;
    }
    if (*held >= state_.packetBytesLeft) {
        PassOver(false);  // Nothing new.
        return;
    }
    state_.packetBytesLeft -= *held;
    state_.packetBytesTotal = state_.packetBytesLeft;
    state_.downloadStartTime = context_.link.Time().Now();
    ReadData();
}

void PacketEngine::ReadData() {
    state_.requests.Reset(state_.loggerId);
    asked_.clear();
    bool queued = true;
    for (std::size_t i = 0; i < kDataReadsPerBatch && state_.packetBytesLeft > 0 && queued; ++i) {
        const auto n = static_cast<std::uint8_t>(std::min<std::uint32_t>(kMostDataRead, state_.packetBytesLeft));
        const auto address = static_cast<std::uint16_t>(dataStart_ + state_.packetBytesLeft - n);
        queued = Read(address, n);
        asked_.push_back({address, n});
        state_.packetBytesLeft -= n;
    }
    readCount_ = static_cast<std::uint8_t>(asked_.size() + 1);
    SendOrFail(queued, JobStep::ChannelData);
}

void PacketEngine::TakeData() {
    if (!AppendChannelData()) {
        PassOver(true);
        return;
    }
    const std::uint32_t total = std::max<std::uint32_t>(state_.packetBytesTotal, 1);
    state_.downloadPercent = static_cast<std::uint8_t>((total - state_.packetBytesLeft) * 100 / total);
    state_.shown = {writingFile_, span_.loggerDataStart, span_.loggerDataEnd, span_.fileDataStart, span_.fileDataEnd};
    const DataChangeParam change{state_.loggerId, state_.downloadPercent,
                                 static_cast<std::uint8_t>(state_.currentChannel)};
    context_.replies.Broadcast(Command::DataChanged, change.Pack());
    context_.link.Events().ToProgressWindow(progress::kChannelAppended, state_.downloadPercent);
    if (state_.packetBytesLeft == 0) {
        PassOver(false);
        return;
    }
    ReadData();
}

void PacketEngine::ChannelFailure(PacketFileMessage message) {
    context_.link.Log().Write(fmt::format("Table {}: {} failed with message {}", state_.currentChannel, writingFile_,
                                          static_cast<int>(message)));
    context_.link.Events().ToProgressWindow(kWriteError, static_cast<int>(message));
}

DateTime PacketEngine::AlignToInterval(DateTime time, std::uint16_t interval) const {
    // A packet logger's intervals from ten minutes on keep the minute of their stamp.
    return AlignedStart(time, Tenths{interval}, 10min);
}

std::optional<std::uint32_t> PacketEngine::BGDownloadData(ByteView stamp) {
    LoggerTable* table = Current();
    if (table == nullptr || stamp.size() < kStampSize) return std::nullopt;
    const std::uint16_t interval = TableWord(*table, 4);
    const Strategy strategy = StrategyOf(table->kind);
    const std::size_t recordSize = RecordSize(strategy);
    if (interval == 0 || recordSize == 0) return std::nullopt;

    const std::int64_t samples = state_.packetBytesLeft / recordSize;
    const DateTime stamped = AlignToInterval(TimeFrom(StampTime(stamp), IntervalsOf(interval, 1)), interval);
    const DateTime start = DataStart(*table, stamped, interval, samples);
    const ChannelFileRecord* entry = FindChannelFile(context_.channelFiles, table->number);
    if (entry == nullptr) {
        context_.link.Log().Write("FAILED TO FIND CHANNEL FILE NAME IN THE PARTY...", Importance::Always);
        return std::nullopt;
    }
    writingFile_ = entry->Path();
    span_.loggerDataStart = start;
    span_.loggerDataEnd = TimeFrom(stamped, IntervalsOf(interval, samples));  // As the logger's stamp has it.

    const TableScale scale = ScaleOf(*table, strategy, interval);
    const DataFileHeader header{.site = context_.siteName,
                                .strategy = strategy,
                                .start = start,
                                .interval = Tenths(interval),
                                .measurand = entry->channelName.substr(0, kMeasurandSize),
                                .units = scale.units,
                                .range = scale.range,
                                .offset = scale.offset};
    if (!context_.files.Exists(writingFile_)) return CreateChannelFile(header);
    return ContinueChannelFile(header, table->kind);
}

DateTime PacketEngine::DataStart(const LoggerTable& table, DateTime start, std::uint16_t interval,
                                 std::int64_t samples) {
    const DateTime end = TimeFrom(start, IntervalsOf(interval, samples));
    if (table.kind == 1 || table.kind == 2) {
        lastInletEnd_ = end;
        return start;
    }
    if (table.kind != 3) {
        lastInletEnd_.reset();
        return start;
    }
    // An outlet ends where its inlet ended, or, while the logger runs, where its clock stands now.
    std::optional<DateTime> reference = lastInletEnd_;
    if (!state_.loggerStandby) {
        const DateTime pc = ToDateTime(context_.link.Time().Now());
        reference = AlignToInterval(TimeFrom(pc, Seconds(clockOffset_)), interval);
    }
    if (!reference) return start;
    const std::int64_t out = (end - *reference).count();
    if (std::abs(out) <= 2 * interval / 10) return start;
    memoryProblem_ = true;
    const DateTime moved = TimeFrom(*reference, -IntervalsOf(interval, samples));
    context_.link.Log().Write(
        fmt::format("BGDownloadData - Header time {} seconds out - Adjusting for current/inlet time "
                    "(Outlet was: {:02}:{:02}:{:02} ({:02}/{:02}/{:04}) setting to "
                    "{:02}:{:02}:{:02} ({:02}/{:02}/{:04}))",
                    out, start.hour, start.minute, start.second, start.day, start.month, start.year, moved.hour,
                    moved.minute, moved.second, moved.day, moved.month, moved.year));
    return moved;
}

std::optional<std::uint32_t> PacketEngine::CreateChannelFile(const DataFileHeader& header) {
    // The file appears only with its whole header, even to a program killed while writing it.
    PendingFile file(context_.files, writingFile_);
    if (!file.Ok()) {
        ChannelFailure(PacketFileMessage::CannotCreate);
        return std::nullopt;
    }
    file.Write(EncodeDataFileHeader(header));
    if (!file.CommitAsNew()) {
        ChannelFailure(PacketFileMessage::HeaderWriteFailed);
        return std::nullopt;
    }
    // The file is the site's from its header on, whatever becomes of its samples.
    MarkChannelWritten();
    span_.fileDataStart = header.start;
    span_.fileDataEnd = header.start;
    return 0;
}

std::optional<std::uint32_t> PacketEngine::ContinueChannelFile(const DataFileHeader& expected, std::uint8_t tableType) {
    // An existing file is only ever opened, never replaced: one that cannot be opened is someone else's now.
    auto file = context_.files.Open(writingFile_, OpenMode::Update, Sharing::Read);
    if (!file) {
        ChannelFailure(PacketFileMessage::CannotCreate);
        return std::nullopt;
    }
    const auto header = ReadDataFileHeader(*file);
    if (!header) {
        ChannelFailure(PacketFileMessage::CannotReadHeader);
        return std::nullopt;
    }
    const auto size = file->Size();
    if (!size) {
        ChannelFailure(PacketFileMessage::CannotFindEnd);
        return std::nullopt;
    }
    // A byte table's samples are of its own strategy, whatever the strategy that its new files get.
    NewSeries samples{.header = expected};
    if (static_cast<int>(Strategy::Byte) == tableType) samples.header.strategy = Strategy::Byte;
    const JoinPlan plan = PlanJoin(*header, {.size = *size}, samples, kPacketChannelJoin);
    if (!plan.Ok()) {
        if (plan.refusal == JoinRefusal::GapTooLong) {
            context_.link.Log().Write(fmt::format("Table {}: {}: a gap of {} missing samples would make the file too "
                                                  "large to read",
                                                  state_.currentChannel, writingFile_, plan.missing),
                                      Importance::Always);
        }
        ChannelFailure(JoinRefusalMessage(*plan.refusal));
        return std::nullopt;
    }
    const auto interval = static_cast<std::uint16_t>(expected.interval.count());
    const auto records = static_cast<std::int64_t>(RecordCount(plan.keptSize, RecordSize(expected.strategy)));
    span_.fileDataStart = header->start;
    span_.fileDataEnd = TimeFrom(header->start, IntervalsOf(interval, records));

    // What the logger holds from before the file's end is skipped; a gap after it is filled with missing records.
    if (!WriteJoin(*file, plan, expected.strategy)) {
        ChannelFailure(plan.missing > 0 ? PacketFileMessage::GapWriteFailed : PacketFileMessage::CannotFindEnd);
        return std::nullopt;
    }
    // More than 32 bits can count is more than any logger holds: all of it is skipped.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.skip * RecordSize(expected.strategy), UINT32_MAX));
}

bool PacketEngine::AppendChannelData() {
    // Only the data asked for, in the order asked: anything else would shift the later samples in time.
    Bytes data;
    for (std::size_t n = 1; n < readCount_; ++n) {
        const auto frame = FrameOf(state_.replies, n);
        const AskedRead asked = n - 1 < asked_.size() ? asked_[n - 1] : AskedRead{};
        if (!frame || frame->code != packet::kWrite || frame->address != asked.address ||
            frame->data.size() != asked.count) {
            const ByteView bytes = state_.replies.Frame(n).value_or(ByteView{});
            std::array<std::uint8_t, 7> first{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), first.size()), first.begin());
            context_.link.Log().Write(
                fmt::format("Error Downloading Data: {} {:02x} {:02x} {:02x} {:02x} {:02x} {:02x} {:02x}", n, first[0],
                            first[1], first[2], first[3], first[4], first[5], first[6]));
            return false;
        }
        data.insert(data.end(), frame->data.rbegin(), frame->data.rend());
    }
    auto file = context_.files.Open(writingFile_, OpenMode::Update, Sharing::Read);
    if (!file) {
        ChannelFailure(PacketFileMessage::CannotOpen);
        return false;
    }
    const auto size = file->Size();
    const LoggerTable* table = Current();
    if (!size || table == nullptr) {
        ChannelFailure(PacketFileMessage::AppendEndNotFound);
        return false;
    }
    // After the whole records, as every append goes.
    PendingAppend append(*file, SizeOfWholeRecords(*size, RecordSize(StrategyOf(table->kind))));
    append.Write(data);
    if (!append.Commit()) {
        ChannelFailure(PacketFileMessage::GapWriteFailed);
        return false;
    }
    if (!data.empty()) MarkChannelWritten();
    state_.dataWritten = true;
    return true;
}

void PacketEngine::MarkChannelWritten() {
    for (ChannelFileRecord& entry : context_.channelFiles) {
        if (entry.channel == state_.currentChannel) entry.written = true;
    }
}

void PacketEngine::Close() {
    if ((state_.jobActionsReceived & job::kVersionUnwoken) != 0) state_.jobActions |= job::kExtraCounters;
    if ((state_.jobActions & job::kEndWithText) != 0 && (state_.sessionFlags & flag::kFinalText) != 0) {
        state_.requests.Reset(state_.loggerId);
        SendEndingText(context_.link);
        state_.keepSession = false;
    }
    state_.step = JobStep::None;
    if (!state_.keepSession) {
        state_.sessionFlags &= static_cast<std::uint16_t>(~(session::kContacted | flag::kFinalText));
    }
    if (state_.outcome != CommsState::Outcome::Failed) {
        state_.outcome = CommsState::Outcome::Done;
        context_.link.Events().ToProgressWindow(progress::kDone, state_.loggerId);
    } else {
        context_.link.Events().ToProgressWindow(progress::kFailed, state_.loggerId);
    }
    state_.image.reset();
    state_.result = ListResult::None;
}

}  // namespace qarv::comms
