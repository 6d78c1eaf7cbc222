// The event log of a GSM logger: a ring of entries in its memory, read and shown one line per entry, and cleared.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "comms/link/link.h"
#include "comms/tools/gsm_texts.h"
#include "comms/tools/tool_host.h"

namespace qarv::comms {

namespace event_log_code {
inline constexpr std::uint32_t kReading = 1;
inline constexpr std::uint32_t kReadFailed = 2;
inline constexpr std::uint32_t kRead = 10;
inline constexpr std::uint32_t kClearFailed = 200;
inline constexpr std::uint32_t kCleared = 201;
}  // namespace event_log_code

// The ring, and the pointers to it: the oldest entry, the next one, and what the logger has sent.
inline constexpr std::uint16_t kEventLogPointers = 0x02AA;
inline constexpr std::uint16_t kEventRingStart = 0xFE00;
inline constexpr std::uint32_t kEventRingEnd = 0x10000;

// The string ids of the viewer's own texts in an event log line.
inline constexpr int kEventLogEmptyText = kEventTexts + 900;
inline constexpr int kUnrecognisedEventText = kEventTexts + 901;

// A run of logger memory.
struct MemorySpan {
    std::uint16_t address = 0;
    std::uint16_t count = 0;
    bool operator==(const MemorySpan&) const = default;
};

// What to read for the pointers: from the oldest entry to the next, around the end of memory if need be. None when
// a pointer lies outside the ring.
[[nodiscard]] std::optional<std::vector<MemorySpan>> EventLogSpans(std::uint16_t oldest, std::uint16_t next);

// One line for each entry: its date, time, duration and signal, then the event's or the modem's text.
[[nodiscard]] std::vector<std::string> FormatEventLog(ByteView raw, const TextSource& texts);

// The lines of the last read, which the dialog shows once it has heard code 10.
class EventLogLines {
public:
    void Set(std::vector<std::string> lines) {
        const std::lock_guard lock(mutex_);
        lines_ = std::move(lines);
    }
    [[nodiscard]] std::size_t Count() const {
        const std::lock_guard lock(mutex_);
        return lines_.size();
    }
    [[nodiscard]] std::string Line(std::size_t index) const {
        const std::lock_guard lock(mutex_);
        return index < lines_.size() ? lines_[index] : std::string();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

void ReadLoggerEventLog(Link& link, ToolHost& host, const TextSource& texts, EventLogLines& lines);
void ClearLoggerEventLog(Link& link, ToolHost& host);

}  // namespace qarv::comms
