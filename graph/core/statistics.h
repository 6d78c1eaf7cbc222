// The extremes, mean and total of a line over a range of time, in the units in which it is shown.
#pragma once

#include "graph/core/data_line.h"

namespace qarv::graph {

struct RangeStatistics {
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    double total = 0;  // The plain sum of the samples, even if they are rates.
};

// None when the range holds no value. A sample exactly at the start belongs to the time before it, and so counts only
// for the extremes.
[[nodiscard]] std::optional<RangeStatistics> GetRangeStatistics(const CDataLine& line, Row row, const TimeRange& range);

}  // namespace qarv::graph
