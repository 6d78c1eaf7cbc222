#include "comms/tools/event_log.h"

#include <fmt/format.h>

#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::uint8_t kStartMark = 0xFF;
constexpr std::size_t kCodeEntrySize = 9;
constexpr std::size_t kTextStart = 8;
constexpr std::uint8_t kNoSignal = 254;
constexpr std::uint8_t kLongestRead = 128;
constexpr std::size_t kLongestText = 50;
constexpr std::uint32_t kFirstUnknownEvent = 150;

bool InRing(std::uint16_t address) {
    return address >= kEventRingStart;
}

bool IsEventCode(std::uint8_t byte) {
    return byte < 32 || byte >= 128;
}

// The length of the entry that starts there: nine bytes for a code, up to the next start mark for a text.
std::size_t EntryLength(ByteView raw, std::size_t at) {
    if (at + kTextStart >= raw.size() || IsEventCode(raw[at + kTextStart])) {
        return std::min(kCodeEntrySize, raw.size() - at);
    }
    std::size_t end = at + kTextStart;
    while (end < raw.size() && raw[end] != kStartMark) ++end;
    return end - at;
}

std::string EventText(std::uint8_t code, const TextSource& texts) {
    if (code >= kFirstUnknownEvent) return texts(kUnrecognisedEventText) + fmt::format(" {:02}", code);
    return texts(kEventTexts + code);
}

// The printable characters of a modem's text, at most 50; a GSM error that it names is told by its text.
std::string ModemText(ByteView text, const TextSource& texts) {
    std::string kept;
    for (const std::uint8_t byte : text) {
        if (byte >= 32 && byte <= 125) kept += static_cast<char>(byte);
    }
    kept.resize(std::min(kept.size(), kLongestText));
    return ParseGsmError(kept, texts).value_or(kept);
}

std::string EntryLine(ByteView entry, const TextSource& texts) {
    const auto byte = [&](std::size_t i) -> unsigned { return i < entry.size() ? entry[i] : 0; };
    std::string line = fmt::format("({:02}/{:02}/{:04}) {:02}:{:02}, {:02}s, sig:", byte(3), byte(2), byte(1) + 2000,
                                   byte(4), byte(5), byte(6));
    line += byte(7) == kNoSignal ? std::string("-- - ") : fmt::format("{:02} - ", byte(7));
    if (entry.size() <= kTextStart) return line;
    if (IsEventCode(entry[kTextStart])) return line + EventText(entry[kTextStart], texts);
    return line + ModemText(entry.subspan(kTextStart), texts);
}

}  // namespace

std::optional<std::vector<MemorySpan>> EventLogSpans(std::uint16_t oldest, std::uint16_t next) {
    if (!InRing(oldest) || !InRing(next)) return std::nullopt;
    if (oldest <= next) {
        if (oldest == next) return std::vector<MemorySpan>{};
        return std::vector<MemorySpan>{{oldest, static_cast<std::uint16_t>(next - oldest)}};
    }
    std::vector<MemorySpan> spans{{oldest, static_cast<std::uint16_t>(kEventRingEnd - oldest)}};
    if (next > kEventRingStart) spans.push_back({kEventRingStart, static_cast<std::uint16_t>(next - kEventRingStart)});
    return spans;
}

std::vector<std::string> FormatEventLog(ByteView raw, const TextSource& texts) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = EntryLength(raw, at);
        lines.push_back(EntryLine(raw.subspan(at, length), texts));
        at += length;
    }
    if (lines.empty()) lines.push_back(texts(kEventLogEmptyText));
    return lines;
}

void ReadLoggerEventLog(Link& link, ToolHost& host, const TextSource& texts, EventLogLines& lines) {
    using namespace event_log_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    host.Post(kReading);
    const auto stop = [&](bool tell) {
        EndLoggerSession(link);
        if (tell) host.Post(kReadFailed);
    };
    const auto pointers = ReadLoggerMemory(link, kEventLogPointers, 6);
    if (!pointers) return stop(true);
    if (state.cancelRequested) return stop(false);
    const auto pointer = [&](std::size_t i) {
        return static_cast<std::uint16_t>((*pointers)[i] | (*pointers)[i + 1] << 8);
    };
    const std::optional<std::vector<MemorySpan>> spans = EventLogSpans(pointer(0), pointer(2));
    if (!spans) return stop(true);
    Bytes raw;
    for (const MemorySpan& span : *spans) {
        for (std::uint32_t done = 0; done < span.count;) {
            const auto count = static_cast<std::uint8_t>(std::min<std::uint32_t>(kLongestRead, span.count - done));
            const auto data = ReadLoggerMemory(link, static_cast<std::uint16_t>(span.address + done), count);
            if (!data) return stop(true);
            if (state.cancelRequested) return stop(false);
            Append(raw, *data);
            done += count;
        }
    }
    EndLoggerSession(link);
    lines.Set(FormatEventLog(raw, texts));
    host.Post(kRead);
}

void ClearLoggerEventLog(Link& link, ToolHost& host) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const std::uint8_t cleared[] = {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE};
    const bool written = WriteLoggerMemory(link, kEventLogPointers, cleared);
    EndLoggerSession(link);
    host.Post(written ? event_log_code::kCleared : event_log_code::kClearFailed);
}

}  // namespace qarv::comms
