#include "graph/core/statistics.h"

namespace qarv::graph {
namespace {

// Both ends are included.
struct IndexRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool countsFirst = true;
};

struct RawTally {
    double lowest = kMissing;
    double highest = -kMissing;
    double sum = 0;
    double count = 0;
};

IndexRange IndexesOf(const CDataLine& line, const TimeRange& range) {
    const std::int64_t first = std::max<std::int64_t>(line.IndexAtOrAfter(range.start), 0);
    const std::int64_t last = line.IsStepped() ? line.IndexAtOrAfter(range.End()) : line.IndexAtOrBefore(range.End());
    return {first, std::min(last, line.SampleCount() - 1), line.TimeOf(first) != range.start};
}

RawTally Tally(const CDataLine& line, const IndexRange& indexes, auto read) {
    RawTally tally;
    if (indexes.first <= indexes.last) line.WindTo(indexes.first);
    for (std::int64_t index = indexes.first; index <= indexes.last;) {
        const Reading reading = read(index);
        if (reading.value != kMissing) {
            tally.lowest = std::min(tally.lowest, reading.value);
            tally.highest = std::max(tally.highest, reading.value);
            if (index != indexes.first || indexes.countsFirst) {
                tally.sum += reading.value;
                ++tally.count;
            }
        }
        index = std::max<std::int64_t>(index + 1, reading.records == 0 ? reading.nextIndex : 0);
    }
    return tally;
}

double DisplaySum(const CDataLine& line, Row row, const RawTally& tally) {
    return tally.sum * line.Scale().range / line.Info().scale + tally.count * line.OffsetOf(row);
}

}  // namespace

std::optional<RangeStatistics> GetRangeStatistics(const CDataLine& line, Row row, const TimeRange& range) {
    const IndexRange indexes = IndexesOf(line, range);
    const RawTally tally = Tally(line, indexes, [&](std::int64_t index) { return line.GetValue(index, row); });
    if (tally.lowest == kMissing) return std::nullopt;

    RangeStatistics statistics;
    const double ends[] = {line.DisplayValue(tally.lowest, row), line.DisplayValue(tally.highest, row)};
    statistics.minimum = std::ranges::min(ends);
    statistics.maximum = std::ranges::max(ends);
    statistics.total = DisplaySum(line, row, tally);
    statistics.mean = tally.count > 0 ? statistics.total / tally.count : statistics.minimum;

    // Each sample of such a row reads as the total of its whole period.
    if (line.Settings(row).summary.IsTotal()) {
        const auto readSample = [&](std::int64_t index) { return line.GetSample(index, row); };
        statistics.total = DisplaySum(line, row, Tally(line, indexes, readSample));
    }
    return statistics;
}

}  // namespace qarv::graph
