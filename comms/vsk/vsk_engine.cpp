#include "comms/vsk/vsk_engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/notepad.h"
#include "comms/files/data_file_writer.h"
#include "comms/files/working_image.h"
#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::uint8_t kAnyAddress = 255;
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kBlocksPerBatch = 5;
constexpr std::size_t kBlockReplyBudget = 131;
constexpr std::size_t kFirstBlockPreamble = 21;  // The length, three bytes and the channel's settings.
constexpr std::uint8_t kNotepadLines = 18;
constexpr std::uint32_t kWriteError = 120;  // To the progress window, with the text's id.

// Where the tables' bytes come from in the logger's memory: the memory table holds them at their own address.
struct MemoryRead {
    std::uint16_t address;
    std::uint8_t count;
};
constexpr MemoryRead kTableReads[] = {{0x40, 120}, {0x101, 15}, {0x180, 83}, {0x200, 80}, {0x300, 48}};
constexpr std::uint16_t kClock = 0x4000;
constexpr std::uint16_t kStatus = 0x60;
constexpr std::uint16_t kDays = 0x65;
constexpr std::uint16_t kProfiles = 0xFA00;
constexpr std::size_t kProfileBytes = 768;
constexpr std::uint16_t kHighBlock = 0xFDD0;
constexpr std::size_t kHighBlockOffset = 208;

ProtocolFamily FamilyOf(Protocol protocol) {
    return protocol == Protocol::VskGsm ? ProtocolFamily::VskGsm : ProtocolFamily::Vsk;
}

bool HasData(const LoggerTable* table) {
    return table != nullptr && !table->data.empty();
}

// Copies what fits; false when the source was shorter than asked.
bool CopyInto(Bytes& to, std::size_t offset, ByteView from, std::size_t count) {
    if (from.size() < count) return false;
    if (offset < to.size()) {
        const std::size_t room = std::min(count, to.size() - offset);
        std::copy_n(from.begin(), room, to.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return true;
}

int ReadInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && value < 100000; ++at) {
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

void PutLoggerDateTime(ByteWriter& out, const DateTime& time) {
    out.U16(time.year).U16(time.month).U16(time.day).U16(time.hour).U16(time.minute).U16(time.second);
}

}  // namespace

FeatureLookup LoggedFeatureLookup(DebugLog& log, FeatureLookup lookup) {
    return [&log, lookup = std::move(lookup)](std::string_view idText) {
        LoggerFeatures found = lookup ? lookup(idText) : LoggerFeatures{};
        if (found.known) {
            log.Write(fmt::format("Verfeatures - checked logger version features:  {} = {} ({})", idText,
                                  found.deviceName, found.features));
        } else {
            log.Write(fmt::format("Verfeatures - FAILED to get version info for: {}", idText));
        }
        return found;
    };
}

VskEngine::VskEngine(VskEngineContext context) : context_(std::move(context)), state_(context_.link.State()) {}

VskEngine::~VskEngine() = default;

char VskEngine::TypeLetter() const {
    return state_.idText.empty() ? '\0' : state_.idText[0];
}

bool VskEngine::AddCommand(ByteView command, std::size_t replyBudget, RequestKind kind) {
    return state_.requests.AddSummed(kind, command, replyBudget);
}

bool VskEngine::Read(std::uint16_t address, std::uint8_t count) {
    const std::uint8_t command[] = {'D', HighByte(address), LowByte(address), count};
    return AddCommand(command, count);
}

bool VskEngine::Write(std::uint16_t address, ByteView data) {
    constexpr std::size_t kMostData = 249;
    if (data.size() > kMostData) return false;
    Bytes command{'M', HighByte(address), LowByte(address)};
    Append(command, data);
    return AddCommand(command, 1);
}

void VskEngine::Send(JobStep step) {
    state_.step = step;
    context_.link.SendCommandListForWorker();
}

std::optional<Bytes> VskEngine::SendAtOnce(ByteView command, std::size_t replyBudget) {
    state_.requests.Reset(state_.loggerAddress);
    std::optional<Bytes> data;
    if (AddCommand(command, replyBudget) && context_.link.SendCommandList())
        data = ToBytes(state_.replies.SummedData(1));
    state_.requests.Reset(state_.loggerAddress);
    return data;
}

void VskEngine::SendAheadOfBatch(ByteView command) {
    std::ignore = SendAtOnce(command, 1);
}

void VskEngine::Contact() {
    if ((state_.sessionFlags & session::kContacted) != 0) return;
    context_.replies.Answer(Command::JobContacting, state_.loggerId);
    context_.link.Events().ToProgressWindow(progress::kContacting, state_.loggerId);
    state_.sessionFlags = static_cast<std::uint16_t>((state_.sessionFlags & 0xFEBF) | session::kContacted);
}

void VskEngine::Plan(bool restartChannels) {
    if (restartChannels) state_.channelIndex = 0;
    state_.stepRunning = true;
    state_.requests.Reset(state_.loggerAddress);
    Contact();
    std::uint16_t& actions = state_.jobActions;
    if ((state_.sessionFlags & session::kVersionRead) == 0) {
        const std::uint8_t version[] = {'V'};
        const bool unwoken = (actions & job::kVersionUnwoken) != 0;
        if (AddCommand(version, 4, unwoken ? RequestKind::Summed : RequestKind::SummedAfterWake))
            Send(JobStep::Contact);
        return;
    }
    actions &= ~job::kVersionUnwoken;
    if ((actions & job::kExtraCounters) != 0 && PlanCounters()) return;
    if ((actions & job::kWriteProfiles) != 0 && PlanProfiles()) return;
    if ((actions & job::kReadTables) != 0 && state_.image && PlanTableReads()) return;
    if ((actions & job::kDownloadData) != 0 && PlanChannel()) return;
    if ((actions & job::kStopLogging) != 0) {
        const std::uint8_t stop[] = {'O', 0};
        if (AddCommand(stop, 1)) Send(JobStep::StopLogging);
        return;
    }
    if ((actions & job::kWriteTables) != 0 && PlanTableWrites()) return;
    if ((actions & job::kSetClock) != 0 && PlanClock()) return;
    actions &= ~job::kControlStop;
    if ((actions & job::kStartLogging) != 0 && PlanStart()) return;
    if ((actions & job::kFinish) != 0) {
        PlanClose();
        return;
    }
    // Nothing is left to do; the closing step answers.
    state_.step = JobStep::None;
    state_.image.reset();
    if (state_.downloadRemaining == 0) {
        state_.keepSession = true;
        state_.step = JobStep::Closing;
    } else {
        ReportOutcome();
    }
}

// The job cannot go on: it ends at once, and fails.
void VskEngine::FailJob() {
    state_.outcome = CommsState::Outcome::Failed;
    state_.step = JobStep::Closing;
}

// A job that failed (a channel that could not be written, say) says so in its progress window too, as its requester
// hears 401.
void VskEngine::ReportOutcome() {
    if (state_.outcome == CommsState::Outcome::Failed) {
        context_.link.Events().ToProgressWindow(progress::kFailed, state_.loggerId);
        return;
    }
    state_.outcome = CommsState::Outcome::Done;
    context_.link.Events().ToProgressWindow(progress::kDone, state_.loggerId);
}

bool VskEngine::PlanCounters() {
    if (TypeLetter() == 'U' && context_.settings.ambritIndex) {
        if (Read(0x230, 16) && Read(kHighBlock, 16)) Send(JobStep::Counters);
        return true;
    }
    state_.jobActions &= ~job::kExtraCounters;
    return false;
}

bool VskEngine::PlanProfiles() {
    LoggerImage* image = state_.image ? &*state_.image : nullptr;
    const LoggerTable* identity = image ? image->FindKind(VskTable::Identity) : nullptr;
    const LoggerTable* profiles = image ? image->FindKind(VskTable::Profiles) : nullptr;
    const LoggerTable* memory = image ? image->FindKind(VskTable::Memory) : nullptr;
    const bool profileLogger = identity != nullptr && identity->data.size() > 2 && identity->data[2] == 'A';
    if (!profileLogger || !HasData(profiles) || profiles->data.size() < kProfileBytes || memory == nullptr ||
        memory->data.size() < 0x110) {
        state_.jobActions &= ~job::kWriteProfiles;
        return false;
    }
    const std::uint8_t off[] = {0};
    bool queued = Write(0x95, off);
    for (std::size_t i = 0; i < kProfileBytes; i += kBlockSize) {
        queued =
            queued && Write(static_cast<std::uint16_t>(kProfiles + i), ByteView(profiles->data).subspan(i, kBlockSize));
    }
    for (const auto [address, count] : {MemoryRead{0x103, 1}, {0x105, 2}, {0x10E, 2}, {0x95, 1}}) {
        queued = queued && Write(address, ByteView(memory->data).subspan(address, count));
    }
    if (queued) Send(JobStep::ProfileWrite);
    return true;
}

bool VskEngine::PlanTableReads() {
    LoggerImage& image = *state_.image;
    if (image.tables.empty()) {
        for (int kind = 0; kind <= static_cast<int>(VskTable::Spare); ++kind) {
            image.tables.push_back(MakeVskTable(static_cast<VskTable>(kind)));
        }
    }
    LoggerTable* clock = image.FindKind(VskTable::ClockCheck);
    if (clock != nullptr && clock->data.size() < VskTableSize(VskTable::ClockCheck)) {
        *clock = MakeVskTable(VskTable::ClockCheck);
    }
    if (LoggerTable* identity = image.FindKind(VskTable::Identity); identity != nullptr) {
        ByteWriter out;
        out.U16(0).Text(state_.idText, 5).Text(state_.deviceName, 20).U32(state_.features);
        CopyInto(identity->data, 0, out.View(), out.Size());
    }
    if (LoggerTable* notepad = image.FindKind(VskTable::Notepad); HasData(notepad)) {
        // Whole records only, without the zero length that ends them.
        std::size_t at = 0;
        std::fill(notepad->data.begin(), notepad->data.end(), 0);
        for (const ByteView record : NotepadRecords(state_.notepad)) {
            if (at + 1 + record.size() > notepad->data.size()) break;
            notepad->data[at] = static_cast<std::uint8_t>(record.size());
            std::copy(record.begin(), record.end(), notepad->data.begin() + static_cast<std::ptrdiff_t>(at + 1));
            at += 1 + record.size();
        }
    }
    bool queued = true;
    for (const auto [address, count] : kTableReads) queued = queued && Read(address, count);
    if (queued) Send(JobStep::TableReads);
    return true;
}

std::uint32_t VskEngine::DaysToRead() {
    const std::uint32_t cap = context_.settings.maxDaysToDownload;
    const int channel = state_.channelIndex + 1;
    const std::string path = DataFile_BuildPath(context_.programFolder, "", state_.loggerId, channel);
    const auto file = context_.files.Open(path, OpenMode::Read, Sharing::ReadWrite);
    if (!file) return cap;
    const auto size = file->Size();
    Bytes bytes(kDataFileHeaderSize);
    const auto read = file->ReadAt(0, bytes);
    if (!size || !read || *read < bytes.size()) return cap;
    ByteReader in(bytes);
    const auto header = ReadDataFileHeader(in);
    const std::size_t recordSize = header ? DataFile_RecordSize(header->strategy, context_.link.Log()) : 0;
    if (!header || recordSize == 0) return cap;  // Of no known length: as if missing.
    // In whole seconds: an interval of tenths (fast events) leaves the end on the file's start day.
    const auto seconds = header->interval.count() / 10;
    context_.link.Log().Write(
        fmt::format("DyToRe1. (SiteID:{})  FileLen:{} FirstDy:{} FirstHr:{}, FirstMi:{} FirstSe:{}", state_.loggerId,
                    *size, header->start.day, header->start.hour, header->start.minute, header->start.second));
    const auto records = static_cast<std::int64_t>((*size - kDataFileHeaderSize) / recordSize);
    const DateTime end = StartOfDay(TimeFrom(header->start, Seconds(seconds * records)));
    const DateTime now = ToDateTime(context_.link.Time().Now());
    const std::int64_t quotient = ((now - end).count() + 1800) / 86400;
    std::uint32_t days = quotient < 0 ? 1 : static_cast<std::uint32_t>(quotient + 1);
    const std::string capped = cap > 0 ? fmt::format(" (max {})", cap) : std::string();
    if (cap > 0) days = std::min(days, cap);
    context_.link.Log().Write(
        fmt::format("DyToRe2. (SiteID:{})  numofdays:{}{} FileLen(pts):{} LastDy:{} LastHr:{}, "
                    "LastMi:{} LastSe:{}",
                    state_.loggerId, days, capped, records, end.day, end.hour, end.minute, end.second));
    return days;
}

bool VskEngine::PlanChannel() {
    while (state_.channelIndex < kVskChannels && (state_.channelFlags[state_.channelIndex] & 1) == 0) {
        if (lastKind_ == static_cast<std::uint8_t>(InputType::ShaftEncoder)) {
            // The fix tells the log what it found; the download goes on whatever that was.
            DataFile_ShaftEncoderFileFix(context_.files, context_.link.Log(), context_.programFolder, state_.loggerId,
                                         state_.channelIndex + 1);
        }
        ++state_.channelIndex;
    }
    if (state_.channelIndex >= kVskChannels) {
        state_.jobActions &= ~job::kDownloadData;
        state_.downloadRemaining = 0;
        if (state_.channelFailed) AbandonLaterActions(state_);
        return false;
    }
    const int channel = state_.channelIndex + 1;
    context_.link.Log().Write(fmt::format("**** (Site:{})  Channel:{} ****", state_.loggerId, channel));
    if ((state_.features & feature::kPartialDownload) != 0) {
        std::uint32_t days = DaysToRead();
        if (days > 255) days = 0;
        const std::uint8_t value[] = {static_cast<std::uint8_t>(days)};
        if (!Write(kDays, value)) return true;
        context_.link.Log().Write(fmt::format("Partial download request  (Site:{})  Days:{}", state_.loggerId, days));
    }
    const std::uint8_t first[] = {'B', 0, static_cast<std::uint8_t>(channel)};
    if (!AddCommand(first, kBlockReplyBudget)) return true;
    state_.downloadStartTime = context_.link.Time().Now();
    Send(JobStep::ChannelStart);
    context_.link.Log().Write("Returned from the sendcommand!!");
    return true;
}

bool VskEngine::QueueTableWrite(const LoggerTable& table) {
    const ByteView data = table.data;
    bool queued = true;
    const auto write = [&](std::uint16_t address, std::size_t count, std::size_t offset) {
        if (queued && offset + count <= data.size()) queued = Write(address, data.subspan(offset, count));
    };
    const auto same = [&](std::uint16_t address, std::size_t count) { write(address, count, address); };
    switch (static_cast<VskTable>(table.kind)) {
        case VskTable::Memory: {
            // An "N" logger with bit 0x40 takes the other writes with bit 0x80 of its status clear; the status as
            // the table holds it goes last.
            const bool guarded = TypeLetter() == 'N' && data.size() > kStatus && (data[kStatus] & 0x40) != 0;
            if (guarded) {
                const std::uint8_t held[] = {static_cast<std::uint8_t>(data[kStatus] & ~0x80)};
                queued = Write(kStatus, held);
            } else {
                same(kStatus, 1);
            }
            same(0x40, 16);
            same(0x61, 2);
            if ((state_.features & feature::kMemoryMirror180) != 0) same(0x180, 16);
            if (TypeLetter() == 'U') {
                same(0x63, 2);
                same(0x200, 5);
                same(0x209, 2);
                same(0x20B, 5);  // With the rings before answering at 0x20F, which the dial-out panel edits.
                same(0x210, 16);
                same(0x300, 16);
                same(0x310, 16);
                same(0x320, 16);
            }
            if (guarded) same(kStatus, 1);
            return queued;
        }
        case VskTable::HighMemory:
            if (TypeLetter() == 'U') write(kHighBlock, 16, kHighBlockOffset);
            return queued;
        case VskTable::Notepad: {
            const std::vector<ByteView> records = NotepadRecords(data);
            for (std::size_t line = 0; line < records.size() && line < kNotepadLines; ++line) {
                const ByteView record = records[line];
                const bool last = line + 1 == records.size();
                Bytes command{'W', static_cast<std::uint8_t>(line)};
                const std::size_t kept = record.size() >= 2 ? record.size() - (last ? 2 : 1) : 0;
                for (std::size_t i = 0; i < kept; ++i) {
                    const bool fieldEnd = record[i] == 0 && i + 2 < record.size();
                    command.push_back(fieldEnd ? '\\' : record[i]);
                }
                if (last) {
                    for (const std::uint8_t byte : {'!', '\r', '\r', '\r'}) command.push_back(byte);
                } else {
                    command.push_back('\r');
                }
                if (!AddCommand(command, 1)) return false;
            }
            return true;
        }
        default: return true;  // The clock check is never written, nor the tables that the PC keeps for itself.
    }
}

bool VskEngine::PlanTableWrites() {
    if (state_.image) {
        for (const LoggerTable& table : state_.image->tables) {
            if (table.IsChanged() && !QueueTableWrite(table)) {
                // Changes that were not all sent must not be answered as written.
                FailJob();
                return true;
            }
        }
    }
    if (!state_.requests.Empty()) {
        Send(JobStep::TableWrites);
        return true;
    }
    state_.jobActions &= ~job::kWriteTables;
    return false;
}

bool VskEngine::PlanClock() {
    const DateTime now = ToDateTime(context_.link.Time().Now());
    const std::uint8_t clock[] = {0,
                                  static_cast<std::uint8_t>(now.hour),
                                  static_cast<std::uint8_t>(now.minute),
                                  static_cast<std::uint8_t>(now.second),
                                  static_cast<std::uint8_t>(now.month),
                                  static_cast<std::uint8_t>(now.day),
                                  static_cast<std::uint8_t>(now.year % 100),
                                  static_cast<std::uint8_t>((DayOfWeek(now) + 1) % 7)};
    if (Write(kClock, clock)) Send(JobStep::ClockSet);
    return true;
}

bool VskEngine::PlanStart() {
    const std::uint8_t read[] = {'D', HighByte(kStatus), LowByte(kStatus), 1};
    const auto status = SendAtOnce(read, 1);
    ByteReader in(status ? ByteView(*status) : ByteView{});
    if (const std::uint8_t byte = in.U8(); in.Ok()) {
        // Starting with this bit set clears the store.
        const std::uint8_t clearing[] = {'M', HighByte(kStatus), LowByte(kStatus),
                                         static_cast<std::uint8_t>(byte | 0x10)};
        SendAheadOfBatch(clearing);
        state_.result = ListResult::None;
    }
    state_.requests.Reset(state_.loggerAddress);
    const std::uint8_t start[] = {'O', 1};
    if (AddCommand(start, 1)) Send(JobStep::StartLogging);
    return true;
}

void VskEngine::PlanClose() {
    state_.step = JobStep::Closing;
    if ((state_.jobActions & job::kEndWithText) != 0) {
        SendEndingText(context_.link);
    } else {
        context_.control.ContinueJob();
    }
    state_.keepSession = false;
    state_.downloadRemaining = 0;
}

void VskEngine::Process() {
    DebugLog& log = context_.link.Log();
    log.Write("EP_ProcessSeq starting.");
    state_.requests.Reset(state_.loggerAddress);
    state_.stepRunning = true;
    JobControl& control = context_.control;
    const auto done = [&](std::uint16_t bit) {
        state_.jobActions &= ~bit;
        control.StartJob(false, false);
    };
    switch (state_.step) {
        case JobStep::Contact: TakeVersion(); break;
        case JobStep::Identity: TakeIdentityAndNotepad(); break;
        case JobStep::ProfileWrite: done(job::kWriteProfiles); break;
        case JobStep::TableReads: TakeTableReads(); break;
        case JobStep::ProfileReads: TakeProfiles(); break;
        case JobStep::ChannelStart: TakeFirstBlock(); break;
        case JobStep::ChannelRequest: RequestBlocks(); break;
        case JobStep::ChannelData: TakeBlocks(); break;
        case JobStep::StopLogging: done(job::kStopLogging); break;
        case JobStep::TableWrites: done(job::kWriteTables); break;
        case JobStep::ClockSet: done(job::kSetClock); break;
        case JobStep::StartLogging: done(job::kStartLogging); break;
        case JobStep::Counters: TakeCounters(); break;
        case JobStep::CountersWritten: done(job::kExtraCounters); break;
        case JobStep::Closing: Close(); break;
        default: control.StartJob(false, false); break;
    }
    log.Write("EP_ProcessSeq exiting.");
}

void VskEngine::TakeVersion() {
    ByteReader reply(state_.replies.SummedData(1));
    const ByteView id = reply.Take(4);
    if (!reply.Ok()) {
        FailJob();  // A reply too short for what it must hold.
        return;
    }
    state_.sessionFlags |= session::kVersionRead;
    context_.replies.Answer(Command::JobTalking, state_.loggerId);
    state_.idText = std::string(AsText(id));
    if (context_.features) {
        const LoggerFeatures found = context_.features(state_.idText);
        state_.features = found.features;
        state_.deviceName = found.deviceName;
    }
    state_.versionNumber = static_cast<std::uint16_t>(ReadInteger(state_.idText.substr(1, 3)));
    if ((state_.jobActions & job::kVersionUnwoken) != 0 && TypeLetter() == 'D') {
        state_.loggerAddress = state_.idText[1] == '1' ? 0 : kAnyAddress;
        state_.requests.Reset(state_.loggerAddress);
    }
    bool queued = true;
    if (state_.loggerAddress != kAnyAddress) queued = Read(0x50, 15);
    queued = queued && Read(kStatus, 1);
    for (std::uint8_t line = 0; line < kNotepadLines && queued; ++line) {
        const std::uint8_t read[] = {'P', line};
        queued = AddCommand(read, 255, RequestKind::SummedListing);
    }
    if (queued) Send(JobStep::Identity);
}

std::uint16_t VskEngine::SiteNumberIn(ByteView notepad, std::uint8_t address, std::string_view idField) {
    const std::vector<ByteView> records = NotepadRecords(notepad);
    if (address == kAnyAddress && !records.empty() && records[0].size() >= 21 && records[0][6] == '\'') {
        return static_cast<std::uint16_t>(std::max(0, ReadInteger(AsText(records[0].subspan(17)))));
    }
    for (int field = 1;; field += 2) {
        const auto name = GetNotepadField(notepad, 2, field);
        if (!name) return 0;
        if (name->mark != FieldMark::ReadOnly) continue;
        if (!SameLetters(std::string_view(name->text).substr(0, idField.size()), idField)) continue;
        const auto value = GetNotepadField(notepad, 2, field + 1);
        return value ? static_cast<std::uint16_t>(std::max(0, ReadInteger(value->text))) : 0;
    }
}

void VskEngine::TakeIdentityAndNotepad() {
    const ReplyList& replies = state_.replies;
    std::size_t n = 1;
    if (state_.loggerAddress != kAnyAddress) {
        // Each channel's flags byte is followed by one that the engine does not use.
        ByteReader flags(replies.SummedData(n++));
        for (int i = 0; i < kVskChannels && !flags.AtEnd(); ++i) {
            state_.channelFlags[i] = flags.U8();
            flags.Skip(1);
        }
    }
    ByteReader status(replies.SummedData(n++));
    if (const std::uint8_t byte = status.U8(); status.Ok()) {
        state_.loggerStatus = byte;
        state_.loggerStandby = (byte & 1) == 0;
    }
    StoreNotepadReplies(state_.notepad, replies, n);
    const Bytes& notepad = state_.notepad;
    const std::uint16_t named = SiteNumberIn(notepad, state_.loggerAddress, context_.settings.vskIdField);
    JobControl& control = context_.control;
    if (state_.loggerId == 0) {
        if (named > 0) {
            state_.loggerId = named;
            context_.link.Events().ToProgressWindow(progress::kIdentity, named);
            control.StartJob(true, false);
        } else {
            control.StartJob(false, false);
        }
        return;
    }
    context_.link.Events().ToProgressWindow(progress::kIdentity, state_.loggerId);
    if (named != 0 && named != state_.loggerId) {
        // Not the logger asked for: nothing is done, and the requester learns that nothing was.
        state_.outcome = CommsState::Outcome::Failed;
        state_.step = JobStep::Closing;
        if ((state_.jobActions & job::kEndWithText) != 0) {
            SendEndingText(context_.link);
        } else {
            control.ContinueJob();
        }
        return;
    }
    control.StartJob(false, false);
}

void VskEngine::TakeTableReads() {
    if (!state_.image) {
        context_.control.StartJob(false, false);
        return;
    }
    LoggerImage& image = *state_.image;
    if (LoggerTable* memory = image.FindKind(VskTable::Memory); HasData(memory)) {
        constexpr std::size_t kOffsets[] = {64, 257, 384, 512, 768};
        for (std::size_t i = 0; i < std::size(kTableReads); ++i) {
            if (!CopyInto(memory->data, kOffsets[i], state_.replies.SummedData(i + 1), kTableReads[i].count)) {
                FailJob();
                return;
            }
        }
    }
    if (LoggerTable* clock = image.FindKind(VskTable::ClockCheck); HasData(clock)) {
        const std::uint8_t read[] = {'D', HighByte(kClock), LowByte(kClock), 8};
        const auto logger = SendAtOnce(read, 8);
        ByteReader in(logger ? ByteView(*logger) : ByteView{});
        in.Skip(1);
        const std::uint8_t hour = in.U8();
        const std::uint8_t minute = in.U8();
        const std::uint8_t second = in.U8();
        const std::uint8_t month = in.U8();
        const std::uint8_t day = in.U8();
        const std::uint8_t year = in.U8();
        if (in.Ok()) {
            const DateTime pc = ToDateTime(context_.link.Time().Now());
            const DateTime time{
                static_cast<std::uint16_t>(LoggerYear(year, pc.year)), month, day, hour, minute, second};
            ByteWriter out;
            PutLoggerDateTime(out, time);
            PutLoggerDateTime(out, pc);
            CopyInto(clock->data, 0, out.View(), out.Size());
        }
    }
    if (TypeLetter() == 'A') {
        bool queued = true;
        for (std::size_t i = 0; i < kProfileBytes && queued; i += kBlockSize) {
            queued = Read(static_cast<std::uint16_t>(kProfiles + i), kBlockSize);
        }
        if (queued) Send(JobStep::ProfileReads);
        return;
    }
    if (TypeLetter() == 'U') {
        const std::uint8_t read[] = {'D', HighByte(kHighBlock), LowByte(kHighBlock), 16};
        if (const auto high = SendAtOnce(read, 16); high && high->size() >= 16) {
            if (LoggerTable* table = image.FindKind(VskTable::HighMemory); table != nullptr) {
                CopyInto(table->data, kHighBlockOffset, *high, 16);
            }
        }
    }
    KeepImage(image);
    state_.jobActions &= ~job::kReadTables;
    context_.control.StartJob(false, false);
}

// The tables read go to the working file, where whoever asked for them reads them.
void VskEngine::KeepImage(const LoggerImage& image) {
    if (SaveLoggerImage(context_.files, context_.programFolder, image, FamilyOf(state_.protocol))) return;
    context_.link.Log().Write("EP_ProcessSeq - Failed to save the logger image");
    // Whoever asked for the tables alone would find none.
    if ((state_.jobActionsReceived & job::kDownloadData) == 0) state_.outcome = CommsState::Outcome::Failed;
}

void VskEngine::TakeProfiles() {
    if (!state_.image) {
        context_.control.StartJob(false, false);
        return;
    }
    if (LoggerTable* profiles = state_.image->FindKind(VskTable::Profiles); profiles != nullptr) {
        // A block that came back short would leave its old bytes among the new: the read fails, and the image on
        // disk stays as it was.
        Bytes read = profiles->data;
        for (std::size_t i = 0; i < kProfileBytes / kBlockSize; ++i) {
            if (!CopyInto(read, i * kBlockSize, state_.replies.SummedData(i + 1), kBlockSize)) {
                FailJob();
                return;
            }
        }
        profiles->data = std::move(read);
    }
    KeepImage(*state_.image);
    state_.jobActions &= ~job::kReadTables;
    context_.control.StartJob(false, false);
}

void VskEngine::NextChannel(bool failed) {
    if (failed) {
        state_.channelFailed = true;
        if (channel_ && channel_->FailureMessage()) {
            context_.link.Events().ToProgressWindow(kWriteError, static_cast<int>(*channel_->FailureMessage()));
        }
    }
    channel_.reset();
    state_.currentChannel = 0;
    ++state_.channelIndex;
    context_.control.StartJob(false, false);
}

void VskEngine::ChannelAppended() {
    const std::uint32_t total = std::max<std::uint32_t>(state_.downloadTotal, 1);
    state_.downloadPercent = static_cast<std::uint8_t>((total - state_.downloadRemaining) * 100 / total);
    state_.dataWritten = state_.dataWritten || channel_->DataWritten();
    const ChannelSpan& span = channel_->Span();
    const ChannelFileRecord* entry = FindChannelFile(context_.channelFiles, state_.currentChannel);
    state_.shown = {entry != nullptr ? entry->Path() : std::string(), span.loggerDataStart, span.loggerDataEnd,
                    span.fileDataStart, span.fileDataEnd};
    const DataChangeParam change{state_.loggerId, state_.downloadPercent,
                                 static_cast<std::uint8_t>(state_.currentChannel)};
    context_.replies.Broadcast(Command::DataChanged, change.Pack());
    context_.link.Events().ToProgressWindow(progress::kChannelAppended, state_.downloadPercent);
}

void VskEngine::TakeFirstBlock() {
    DebugLog& log = context_.link.Log();
    log.Write("Got Data Start");
    const ByteView block = state_.replies.SummedData((state_.features & feature::kPartialDownload) != 0 ? 2 : 1);
    state_.currentChannel = state_.channelIndex + 1;
    ByteReader in(block);
    const std::uint16_t length = in.U16BigEndian();
    if (!in.Ok()) {
        log.Write("GOT_DATA_START - Data Length is WRONG!!");
        NextChannel(true);
        return;
    }
    state_.downloadRemaining = length + 2u;
    if (state_.downloadRemaining <= kFirstBlockPreamble) {
        log.Write("GOT_DATA_START - Data Length is WRONG!!");  // An empty channel: nothing to fetch.
        NextChannel(false);
        return;
    }
    log.Write(fmt::format("GotLength. (SiteID:{})  PortLength:{} (bytes) Channel {} ", state_.loggerId,
                          state_.downloadRemaining, state_.currentChannel));
    state_.downloadTotal = state_.downloadRemaining;
    constexpr std::size_t kChannelType = 5 + 13;  // In the channel's settings, which follow three bytes.
    if (const std::uint8_t type = in.Seek(kChannelType).U8(); in.Ok()) {
        lastKind_ = static_cast<std::uint8_t>((type >> 1) & 7);
    }

    channel_ = std::make_unique<VskChannelFile>(context_.files, log, context_.channelFiles);
    const VskChannel channel{.loggerId = state_.loggerId,
                             .siteName = context_.siteName,
                             .channelIndex = state_.channelIndex,
                             .notepad = state_.notepad,
                             .streamLength = state_.downloadTotal,
                             .fromHandheld = false,
                             .earliestYear = EarliestLoggerYear(ToDateTime(context_.link.Time().Now())),
                             .features = state_.features};
    const PrepareResult prepared = channel_->EP_PrepareDAT(channel, block);
    if (!prepared.Ok()) {
        log.Write("GOT_DATA_START - Failed to Prepare FILE");
        if (prepared.message) {
            context_.link.Events().ToProgressWindow(kWriteError, static_cast<int>(*prepared.message));
        }
        channel_.reset();
        NextChannel(true);
        return;
    }
    if (!channel_->EP_AppendDAT(block)) {
        log.Write("GOT_DATA_START - Failed to APPEND file!");
        NextChannel(true);
        return;
    }
    state_.downloadRemaining -= static_cast<std::uint32_t>(block.size());
    ChannelAppended();
    log.Write("EP_ProcessSeq moving on.");
    blockToggle_ = 1;
    state_.step = JobStep::ChannelRequest;
    RequestBlocks();
}

void VskEngine::RequestBlocks() {
    state_.requests.Reset(state_.loggerAddress);
    if (state_.downloadRemaining > 0) {
        const std::size_t blocks =
            std::min<std::size_t>(kBlocksPerBatch, (state_.downloadRemaining + kBlockSize - 1) / kBlockSize);
        bool queued = true;
        for (std::size_t i = 0; i < blocks && queued; ++i) {
            blockToggle_ ^= 3;
            const std::uint8_t request[] = {'B', blockToggle_, static_cast<std::uint8_t>(state_.currentChannel)};
            queued = AddCommand(request, kBlockReplyBudget);
        }
        if (queued) Send(JobStep::ChannelData);
        return;
    }
    if (channel_ && !channel_->FinishEventFile()) state_.channelFailed = true;
    // The logger's clock and status, for the log.
    const bool queued = Read(kClock, 8) && Read(kStatus, 8);
    if (queued && context_.link.SendCommandList()) {
        ByteReader clock(state_.replies.SummedData(1));
        ByteReader status(state_.replies.SummedData(2));
        clock.Skip(1);
        const std::uint8_t hour = clock.U8();
        const std::uint8_t minute = clock.U8();
        const std::uint8_t second = clock.U8();
        const std::uint8_t month = clock.U8();
        const std::uint8_t day = clock.U8();
        const std::uint8_t year = clock.U8();
        const std::uint8_t statusByte = status.U8();
        if (clock.Ok() && status.Ok()) {
            DebugLog& log = context_.link.Log();
            log.Write(fmt::format("Logger Time (SiteID:{})  {:02}/{:02}/{:02}  {:02}:{:02}:{:02}", state_.loggerId, day,
                                  month, year, hour, minute, second));
            log.Write(fmt::format("Logger Status (Site:{}) : {:2x}", state_.loggerId, statusByte));
        }
    }
    NextChannel(false);
}

void VskEngine::TakeBlocks() {
    for (std::size_t n = 1; n <= state_.replies.Count(); ++n) {
        const ByteView block = state_.replies.SummedData(n);
        const std::size_t expected = std::min<std::size_t>(kBlockSize, state_.downloadRemaining);
        if (block.size() != expected) {
            context_.link.Log().Write(fmt::format("Error downloading data: {} {:02x} {:02x} {:02x} {:02x}", n,
                                                  block.size() + 2, block.size(), state_.downloadRemaining,
                                                  state_.features));
            NextChannel(true);
            return;
        }
        if (!channel_ || !channel_->EP_AppendDAT(block)) {
            NextChannel(true);
            return;
        }
        state_.downloadRemaining -= static_cast<std::uint32_t>(block.size());
    }
    ChannelAppended();
    state_.step = JobStep::ChannelRequest;
    RequestBlocks();
}

void VskEngine::TakeCounters() {
    ByteReader flags(state_.replies.SummedData(1));
    ByteReader counters(state_.replies.SummedData(2));
    flags.Skip(8);
    const ByteView flagBytes = flags.Take(4);
    const ByteView counterBytes = counters.Take(16);
    if (!flags.Ok() || !counters.Ok()) {
        FailJob();
        return;
    }
    ByteWriter out;
    ByteReader in(counterBytes);
    for (const std::uint8_t flagByte : flagBytes) {
        const bool flag = (flagByte & 0x80) != 0;
        const std::uint32_t v = static_cast<std::uint32_t>(in.U16BigEndian()) << 16 | in.U16BigEndian();
        std::uint64_t value = v & 0x7FFFFFFF;
        if (!flag && (v & 0x80000000) != 0) value += 1u << 24;
        value %= 1'000'000'000;
        const auto word = static_cast<std::uint32_t>(value) | (flag ? 0x80000000u : 0);
        out.U8(static_cast<std::uint8_t>(word >> 24))
            .U8(static_cast<std::uint8_t>(word >> 16))
            .U8(HighByte(word))
            .U8(LowByte(word));
    }
    if (Write(kHighBlock, out.View())) Send(JobStep::CountersWritten);
}

void VskEngine::Close() {
    if ((state_.jobActions & job::kEndWithText) == 0) EndLoggerSession(context_.link);
    state_.step = JobStep::None;
    if (!state_.keepSession) state_.sessionFlags &= static_cast<std::uint16_t>(~session::kContacted);
    ReportOutcome();
    state_.image.reset();
    state_.result = ListResult::None;
}

}  // namespace qarv::comms
