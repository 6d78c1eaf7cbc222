#include "comms/core/debug_log.h"

#include <fmt/format.h>

#include "common/formats/dates.h"

namespace qarv::comms {
namespace {

std::string TimeStamp(const DateTime& t) {
    constexpr int kNoon = 12;
    return fmt::format("{:02}:{:02}:{:02} {}({:02}/{:02}/{:04})", t.hour > kNoon ? t.hour - kNoon : t.hour, t.minute,
                       t.second, t.hour < kNoon ? "AM" : "PM", t.day, t.month, t.year);
}

// A line that cannot be written is lost, and only that line: the log never stops what it records.
void AppendOrLoseLine(File& file, std::uint64_t end, std::string_view line) {
    std::ignore = file.WriteAt(end, AsBytes(line));
}

}  // namespace

void DebugLog::Write(LogCategory category, std::string_view text, Importance importance) {
    if (!verbose_ && importance != Importance::Always) return;

    const std::scoped_lock lock(mutex_);
    const std::string line = fmt::format("{}(Err={},Imp={}){}\r\n", TimeStamp(ToDateTime(clock_.Now())),
                                         static_cast<int>(category), static_cast<int>(importance), text);
    const auto file = files_.Open(path_, OpenMode::UpdateOrCreate, Sharing::None);
    if (const auto end = file ? file->Size() : std::nullopt) AppendOrLoseLine(*file, *end, line);
}

}  // namespace qarv::comms
