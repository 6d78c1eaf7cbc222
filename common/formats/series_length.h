// How many intervals a channel data file spans.
#pragma once

#include <optional>

#include "common/formats/data_file.h"

namespace qarv {

// Which record ends a series of plain events (strategy 17).
enum class LastEvent {
    BeforeEndRecords,  // For whoever lists or extends the file.
    NextToLast,        // The data file library's rule: the last record is taken for an end record, whatever it holds.
};

// The time of the last event with its flag, for a time-stamped strategy. kEndOfEvents when the file has no event; none
// when it cannot be read. A torn last record is ignored.
[[nodiscard]] std::optional<std::uint32_t> LastEventTime(File& file, Strategy strategy,
                                                         LastEvent rule = LastEvent::BeforeEndRecords);

// The intervals up to and including that of the event; 0 for kEndOfEvents.
[[nodiscard]] std::int64_t IntervalsUpTo(std::uint32_t eventTime);

// None when the file cannot be read or its strategy has no known records.
[[nodiscard]] std::optional<std::int64_t> SeriesLength(File& file, Strategy strategy,
                                                       LastEvent rule = LastEvent::BeforeEndRecords);

// The time from the start of a series to the end of its last interval, in whole seconds.
[[nodiscard]] Seconds SeriesDuration(Tenths interval, std::int64_t length);

}  // namespace qarv
