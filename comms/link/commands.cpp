#include "comms/link/commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "comms/link/frames.h"

namespace qarv::comms {

namespace {

constexpr std::size_t kNotepadLines = 18;
constexpr std::size_t kNotepadArea = 7000;
constexpr std::size_t kNotepadScanLimit = 6760;
constexpr int kMostNotepadCrs = 19;
constexpr std::uint8_t kSwitchBank = 'R';

// Fills the session's notepad record by record, keeping only records that fit whole with the end marks after them.
class NotepadWriter {
public:
    explicit NotepadWriter(Bytes& notepad) : notepad_(notepad) { std::fill(notepad_.begin(), notepad_.end(), 0); }

    // The bytes of a line, each '\' and CR stored as the NUL that ends a field.
    bool AddLine(ByteView bytes, std::size_t length) {
        constexpr std::size_t kEndMarks = 4;
        if (ended_ || at_ + 1 + length + kEndMarks > notepad_.size()) {
            ended_ = true;
            return false;
        }
        notepad_[at_++] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = i < bytes.size() ? bytes[i] : 0;
            notepad_[at_ + i] = byte == '\\' || byte == '\r' ? 0 : byte;
        }
        at_ += length;
        ++lines_;
        return true;
    }

    // What follows is zero already.
    void End() { ended_ = true; }
    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] std::size_t Lines() const { return lines_; }

private:
    Bytes& notepad_;
    std::size_t at_ = 0;
    std::size_t lines_ = 0;
    bool ended_ = false;
};

bool IsEndLine(ByteView bytes) {
    return bytes.size() >= 2 && bytes[0] == '!' && bytes[1] == '\r';
}

// Where a '!' directly before a CR cuts a line short.
std::size_t EndMarkIn(ByteView bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '!' && bytes[i + 1] == '\r') return i;
    }
    return bytes.size();
}

void NotifyFailure(Link& link) {
    CommsState& state = link.State();
    state.image.reset();
    link.Events().ToProgressWindow(kJobFailedNotice, state.loggerId);
}

std::optional<Bytes> SendSingle(Link& link, Bytes frame, bool wantReply, bool retry) {
    if (link.SendReceiveWithWake(frame, wantReply, retry) == Exchange::Accepted) return frame;
    if (retry) NotifyFailure(link);
    return std::nullopt;
}

}  // namespace

std::optional<Bytes> SendAsciiCommand(Link& link, ByteView command) {
    const auto reply = SendSingle(link, summed::Frame(link.State().loggerAddress, command), true, true);
    if (!reply) return std::nullopt;
    const ByteView data = summed::ReplyData(*reply);
    return Bytes(data.begin(), data.end());
}

std::optional<Bytes> ReadLoggerMemory(Link& link, std::uint16_t address, std::uint8_t count) {
    const std::uint8_t command[] = {'D', HighByte(address), LowByte(address), count};
    auto data = SendAsciiCommand(link, command);
    if (!data || data->size() < count) return std::nullopt;
    data->resize(count);
    return data;
}

bool WriteLoggerMemory(Link& link, std::uint16_t address, ByteView data) {
    Bytes command{'M', HighByte(address), LowByte(address)};
    Append(command, data);
    return SendAsciiCommand(link, command).has_value();
}

bool StopLogging(Link& link) {
    const std::uint8_t stop[] = {'O', 0};
    if (!SendAsciiCommand(link, stop)) return false;
    const auto status = ReadLoggerMemory(link, vsk::kStatus, 1);
    if (!status) return false;
    link.State().loggerStatus = (*status)[0];
    return ((*status)[0] & 1) == 0;
}

bool StartLogging(Link& link) {
    CommsState& state = link.State();
    const std::uint8_t version[] = {'V'};
    const auto id = SendAsciiCommand(link, version);
    if (!id || id->size() < 4) return false;
    state.idText.assign(id->begin(), id->begin() + 4);
    const bool oldGsm = state.idText[0] == 'C' &&
                        std::all_of(state.idText.begin() + 1, state.idText.end(), [](char c) { return c <= '3'; });
    if (oldGsm) {
        // These loggers keep stale call state there over a restart.
        if (!WriteLoggerMemory(link, 624, Bytes(16)) || !WriteLoggerMemory(link, 608, Bytes(8))) return false;
    }
    auto status = ReadLoggerMemory(link, vsk::kStatus, 1);
    if (!status) return false;
    const std::uint8_t clearing[] = {static_cast<std::uint8_t>((*status)[0] | 0x10)};
    if (!WriteLoggerMemory(link, vsk::kStatus, clearing)) return false;
    const std::uint8_t start[] = {'O', 1};
    if (!SendAsciiCommand(link, start)) return false;
    status = ReadLoggerMemory(link, vsk::kStatus, 1);
    return status && ((*status)[0] & 1) != 0;
}

bool WriteNotepad(Link& link) {
    const Bytes notepad = link.State().notepad;
    std::size_t at = 0;
    for (std::uint8_t line = 0; line <= kNotepadLines; ++line) {
        const std::size_t length = at < notepad.size() ? notepad[at] : 0;
        Bytes command{'W', line};
        if (length == 0 || at + 1 + length > notepad.size()) {
            command.push_back('!');
            command.push_back('\r');
            return SendAsciiCommand(link, command).has_value();
        }
        const ByteView record = ByteView(notepad).subspan(at + 1, length);
        for (std::size_t i = 0; i + 1 < length; ++i) {
            const bool fieldEnd = record[i] == 0 && i + 2 < length;
            command.push_back(fieldEnd ? '\\' : record[i]);
        }
        command.push_back('\r');
        if (!SendAsciiCommand(link, command)) return false;
        at += 1 + length;
    }
    return true;
}

bool ReadNotepad(Link& link) {
    CommsState& state = link.State();
    if (ReadNotepadThroughPointer(link)) return true;
    state.wakeNeeded = true;
    NotepadWriter notepad(state.notepad);
    for (std::uint8_t line = 0; line < kNotepadLines && !notepad.Ended(); ++line) {
        link.Events().ToDialog(kNotepadProgress, line);
        const std::uint8_t command[] = {'P', line};
        const auto data = SendAsciiCommand(link, command);
        if (!data) {
            EndLoggerSession(link);
            return false;
        }
        if (link.Cancelled()) {
            EndLoggerSession(link);
            return true;
        }
        if (IsEndLine(*data)) break;
        const std::size_t cut = EndMarkIn(*data);
        notepad.AddLine(ByteView(*data).first(cut), data->size());
        if (cut < data->size()) notepad.End();
    }
    return notepad.Lines() > 0;
}

bool ReadNotepadThroughPointer(Link& link) {
    CommsState& state = link.State();
    DebugLog& log = link.Log();
    const auto fail = [&](std::string_view line) {
        log.Write(line);
        return false;
    };
    link.Events().ToDialog(kNotepadProgress, 0);
    const bool banked = (state.features & vsk::kBankedNotepad) != 0;
    const auto pointerBytes = ReadLoggerMemory(link, vsk::kNotepadPointer, banked ? 17 : 2);
    if (!pointerBytes) {
        EndLoggerSession(link);
        return fail("VXDComms_ReadNotepadNewMethod - Failed to read the start of notepad pointer.");
    }
    const auto pointer = static_cast<std::uint16_t>((*pointerBytes)[0] << 8 | (*pointerBytes)[1]);
    const std::uint8_t bank = banked ? (*pointerBytes)[16] : 0;
    const bool switched = bank >= 1 && bank <= 127;
    if (switched) {
        const std::uint8_t select[] = {kSwitchBank, bank};
        if (!SendAsciiCommand(link, select)) {
            EndLoggerSession(link);
            return fail("VXDComms_ReadNotepadNewMethod - Bank-switch command failed.");
        }
    }

    const auto read = [&]() -> std::optional<Bytes> {
        Bytes area;
        for (int block = 0;; ++block) {
            link.Events().ToDialog(kNotepadProgress, block);
            const std::uint8_t size = block == 0 ? 250 : 128;
            const auto bytes = ReadLoggerMemory(link, static_cast<std::uint16_t>(pointer + area.size()), size);
            if (!bytes) return fail("VXDComms_ReadNotepadNewMethod - Failed to read notepad block"), std::nullopt;
            Append(area, *bytes);
            if (link.Cancelled()) return area;
            int crs = 0;
            for (std::size_t i = 0; i < area.size(); ++i) {
                if (area[i] == '!' && i + 1 < area.size() && area[i + 1] == '\r') {
                    log.Write(
                        fmt::format("VXDComms_ReadNotepadNewMethod - Found end-of-notepad at {:05X}", pointer + i + 1));
                    area.resize(i + 2);
                    return area;
                }
                if (area[i] == '\r' && ++crs > kMostNotepadCrs) {
                    return fail(
                               "VXDComms_ReadNotepadNewMethod - found more than 19 CR's.  Assuming there's a poorly "
                               "notepad."),
                           std::nullopt;
                }
            }
            if (area.size() > kNotepadScanLimit || area.size() >= kNotepadArea) {
                return fail(
                           "VXDComms_ReadNotepadNewMethod - NotepadPointer > 6760. Looks like there was no "
                           "end-of-notepad pointer.."),
                       std::nullopt;
            }
        }
    };
    const std::optional<Bytes> area = read();
    bool ok = area.has_value();
    if (ok && !link.Cancelled()) {
        NotepadWriter notepad(state.notepad);
        ByteView rest = *area;
        for (std::size_t line = 0; line < kNotepadLines && !rest.empty() && !notepad.Ended(); ++line) {
            if (IsEndLine(rest)) {
                log.Write("Found BANG-CR(1)");
                break;
            }
            const auto cr = std::find(rest.begin(), rest.end(), '\r');
            const std::size_t length = static_cast<std::size_t>(cr - rest.begin()) + (cr == rest.end() ? 0 : 1);
            const ByteView bytes = rest.first(length);
            log.Write(std::string(AsText(bytes.first(length - (cr == rest.end() ? 0 : 1)))));
            const std::size_t cut = EndMarkIn(bytes);
            notepad.AddLine(bytes.first(cut), length);
            if (cut < length) {
                log.Write("Found BANG-CR(2)");
                notepad.End();
            }
            rest = rest.subspan(length);
        }
        log.Write("Finished Processing notepad.");
    }
    if (switched) {
        const std::uint8_t back[] = {kSwitchBank, vsk::kMainBank};
        if (!SendAsciiCommand(link, back)) ok = fail("VXDComms_ReadNotepadNewMethod - Bank-switch command failed.");
    }
    if (!ok) EndLoggerSession(link);
    return ok;
}

void StoreNotepadReplies(Bytes& notepad, const ReplyList& replies, std::size_t first) {
    std::fill(notepad.begin(), notepad.end(), 0);
    std::size_t at = 0;
    for (std::size_t n = first; n <= replies.Count(); ++n) {
        const ByteView frame = *replies.Frame(n);
        const std::size_t length = frame[0] >= 2 ? frame[0] - 2u : 0;
        if (at + 1 + length + 2 > notepad.size() || frame.size() < 2 + length) break;
        notepad[at] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = frame[2 + i];
            const bool endMark = byte == '!' && i + 1 < length && frame[3 + i] == '\r';
            notepad[at + 1 + i] = byte == '\\' || byte == '\r' || endMark ? 0 : byte;
        }
        at += 1 + length;
    }
}

bool EndLoggerSession(Link& link) {
    CommsState& state = link.State();
    if (!state.PortOpen()) return false;
    SerialPort& port = *state.port;
    const SerialTimeouts kept = port.Timeouts();
    SerialTimeouts quick = kept;
    quick.readTotal = 500ms;
    SetTimeoutsBeforeUse(port, quick);
    const std::uint8_t quit[] = {'Q'};
    RequestList list;
    list.Reset(state.loggerAddress);
    const bool accepted = list.AddSummed(RequestKind::Summed, quit, 4) &&
                          link.SendPacketCollectReply(list.Requests().front(), true).has_value();
    if (kept.readInterval != 0ms || kept.readTotal != 0ms) SetTimeoutsBeforeUse(port, kept);
    return accepted;
}

bool FixC343Register(Link& link, bool endSession) {
    constexpr std::uint16_t kRegister = 664;
    constexpr std::uint8_t kStaleBit = 0x02;
    if (endSession) link.State().wakeNeeded = true;
    const auto value = ReadLoggerMemory(link, kRegister, 1);
    bool ok = value.has_value();
    if (ok && ((*value)[0] & kStaleBit) != 0) {
        const std::uint8_t cleared[] = {static_cast<std::uint8_t>((*value)[0] & ~kStaleBit)};
        ok = WriteLoggerMemory(link, kRegister, cleared);
    }
    if (endSession) EndLoggerSession(link);
    return ok;
}

namespace {

Bytes PacketWriteFrame(std::uint16_t loggerId, std::uint16_t address, ByteView data) {
    Bytes frame = packet::WriteRequest(loggerId, address, static_cast<std::uint8_t>(data.size()));
    std::copy(data.begin(), data.end(), frame.begin() + 6);
    packet::SealFrame(frame);
    return frame;
}

}  // namespace

std::optional<Bytes> SendPacketWrite(Link& link, std::uint16_t address, ByteView data, bool wantReply, bool retry) {
    return SendSingle(link, PacketWriteFrame(link.State().loggerId, address, data), wantReply, retry);
}

std::optional<Bytes> TryPacketWrite(Link& link, std::uint16_t address, ByteView data) {
    Bytes frame = PacketWriteFrame(link.State().loggerId, address, data);
    if (link.SendReceiveWithWake(frame, true, true) != Exchange::Accepted) return std::nullopt;
    return frame;
}

std::optional<Bytes> SendPacketRead(Link& link, std::uint16_t address, std::uint8_t count) {
    Bytes frame = packet::ReadRequest(link.State().loggerId, address, count);
    packet::SealFrame(frame);
    return SendSingle(link, std::move(frame), true, true);
}

namespace {

constexpr std::uint16_t kTableSelect = 0;
constexpr std::uint16_t kControl = 22;
constexpr std::uint8_t kControlStop = 254;
constexpr std::uint8_t kControlStart = 1;

// Sends the first request of a list once, waiting half a second at most.
bool SendListQuick(Link& link, const RequestList& list) {
    CommsState& state = link.State();
    if (!state.PortOpen() || list.Empty()) return false;
    SerialPort& port = *state.port;
    const SerialTimeouts kept = port.Timeouts();
    SerialTimeouts quick = kept;
    quick.readTotal = 500ms;
    SetTimeoutsBeforeUse(port, quick);
    const bool accepted = link.SendPacketCollectReply(list.Requests().front(), true).has_value();
    if (kept.readInterval != 0ms || kept.readTotal != 0ms) SetTimeoutsBeforeUse(port, kept);
    return accepted;
}

// The logger may take its new ID at once and no longer answer to the old one: silence to the old ID says nothing.
void OfferToOldId(Link& link, const RequestList& list) {
    std::ignore = SendListQuick(link, list);
}

bool WritePacketByte(Link& link, std::uint16_t address, std::uint8_t value) {
    const std::uint8_t data[] = {value};
    return SendPacketWrite(link, address, data, true, true).has_value();
}

}  // namespace

bool SetLoggerId(Link& link, std::uint16_t newId) {
    constexpr std::uint16_t kIdAddress = 28;
    constexpr std::uint16_t kApplyAddress = 94;
    CommsState& state = link.State();
    const std::uint16_t oldId = state.loggerId;
    RequestList& list = state.requests;
    list.Reset(oldId);
    const auto add = [&](std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
        const ByteSpan data = list.AddWrite(address, static_cast<std::uint8_t>(bytes.size()));
        if (data.empty()) return false;
        std::copy(bytes.begin(), bytes.end(), data.begin());
        return true;
    };
    if (!add(kTableSelect, {'C'}) || !add(kIdAddress, {HighByte(newId), LowByte(newId)}) || !add(kTableSelect, {'@'})) {
        return false;
    }
    if (!link.SendCommandList() || state.replies.Count() == 0) return false;
    for (int round = 0; round < 2; ++round) {
        RequestList apply;
        apply.Reset(oldId);
        const ByteSpan data = apply.AddWrite(kApplyAddress, 1);
        data[0] = 8;
        OfferToOldId(link, apply);
        state.loggerId = newId;
        apply.Reset(newId);
        apply.AddWrite(kApplyAddress, 1)[0] = 8;
        if (SendListQuick(link, apply)) return true;
    }
    state.loggerId = oldId;
    return false;
}

bool BinaryPrepareStart(Link& link) {
    return WritePacketByte(link, kTableSelect, 0) && WritePacketByte(link, kControl, kControlStop);
}

bool BinaryStartLogging(Link& link) {
    return BinaryPrepareStart(link) && WritePacketByte(link, kControl, kControlStart);
}

bool SendModemCommand(Link& link, std::string& command, Milliseconds wait, Milliseconds total) {
    command += '\r';
    const std::string echo = command;
    if (!link.PortWrite(command)) return false;
    link.Pause(wait);
    command.clear();
    const Bytes bytes = link.PortReadTimed(255, wait, total);
    if (bytes.empty()) return false;
    std::string_view answer = AsText(bytes);
    const bool ok = answer.find("OK") != std::string_view::npos;
    if (const auto found = answer.find(echo); found != std::string_view::npos)
        answer.remove_prefix(found + echo.size());
    while (!answer.empty() && (answer.front() == '\r' || answer.front() == '\n')) answer.remove_prefix(1);
    if (answer.empty()) return false;
    command = std::string(answer.substr(0, answer.find_first_of("\r\n")));
    return ok;
}

void SendRawQuit(Link& link) {
    for (const std::string_view text : {"\r", "\r", "Q\r"}) {
        link.WriteParting(text);
        link.Pause(200ms);
    }
}

}  // namespace qarv::comms
