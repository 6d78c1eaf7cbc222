#include "common/formats/series_length.h"

namespace qarv {
namespace {

std::optional<std::uint32_t> ReadEventTime(File& file, std::uint64_t record, std::size_t recordSize) {
    const auto bytes = ReadExactly(file, kDataFileHeaderSize + record * recordSize, sizeof(std::uint32_t));
    if (!bytes) return std::nullopt;
    return ByteReader(*bytes).U32();
}

}  // namespace

std::optional<std::uint32_t> LastEventTime(File& file, Strategy strategy, LastEvent rule) {
    const auto fileSize = file.Size();
    if (!fileSize) return std::nullopt;
    const std::size_t recordSize = RecordSize(strategy);
    std::uint64_t records = RecordCount(*fileSize, recordSize);

    if (rule == LastEvent::NextToLast && strategy == Strategy::Event && records >= 2) {
        if (const auto time = ReadEventTime(file, records - 2, recordSize); time != kEndOfEvents) return time;
    }
    while (records > 0) {
        if (const auto time = ReadEventTime(file, --records, recordSize); time != kEndOfEvents) return time;
    }
    return kEndOfEvents;
}

std::int64_t IntervalsUpTo(std::uint32_t eventTime) {
    return eventTime == kEndOfEvents ? 0 : std::int64_t{eventTime & kEventIndexMask} + 1;
}

std::optional<std::int64_t> SeriesLength(File& file, Strategy strategy, LastEvent rule) {
    if (RecordSize(strategy) == 0) return std::nullopt;
    if (IsTimeStamped(strategy)) {
        const auto time = LastEventTime(file, strategy, rule);
        return time ? std::optional(IntervalsUpTo(*time)) : std::nullopt;
    }
    const auto fileSize = file.Size();
    if (!fileSize) return std::nullopt;
    return static_cast<std::int64_t>(RecordCount(*fileSize, RecordSize(strategy)));
}

Seconds SeriesDuration(Tenths interval, std::int64_t length) {
    return std::chrono::duration_cast<Seconds>(interval * length);
}

}  // namespace qarv
