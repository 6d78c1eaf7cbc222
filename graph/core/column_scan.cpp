#include "graph/core/column_scan.h"

namespace qarv::graph {
namespace {

constexpr Tenths kDue{1};

}  // namespace

ColumnScan::ColumnScan(const CDataLine& line, Row row, DeviationMode mode, Tenths start)
    : line_(line), row_(row), mode_(mode), interval_(line.Interval()) {
    const bool startsInData = start >= Tenths{0};
    if (startsInData) index_ = start / interval_;
    line_.WindTo(index_);
    if (startsInData) {
        reading_ = line_.GetValue(index_, row_, mode_);
        values_.last = reading_.value;
        TakeOtherRecords();
    }
    ahead_ = start + kDue - interval_ * index_;
}

ColumnScan::Result ColumnScan::ScanColumn(Tenths width) {
    if (ahead_ + width < kDue) {
        ahead_ += width;
        return Result::NoSample;
    }
    const std::int64_t count = line_.SampleCount();
    if (index_ >= count) return Result::PastEnd;

    reading_ = line_.GetValue(index_, row_, mode_, record_);
    values_ = {reading_.value, reading_.value, reading_.value, reading_.records > 0};
    if (record_ + 1 < reading_.records && ahead_ + width < interval_) {
        ++record_;
        return Result::MoreRecords;
    }

    for (ahead_ += width;;) {
        TakeOtherRecords();
        ahead_ -= interval_;
        if (reading_.records == 0) SkipEmptyIndexes();
        if (index_ >= count) return Result::LastSamples;
        if (ahead_ < kDue) return Result::Samples;
        reading_ = line_.GetValue(index_, row_, mode_);
        Take(reading_.value);
    }
}

double ColumnScan::PeekNext() const {
    const double value = line_.GetValue(index_, row_, mode_).value;
    line_.WindTo(index_);
    return value;
}

void ColumnScan::Take(double value) {
    values_.last = value;
    values_.lowest = std::min(values_.lowest, value);
    values_.highest = std::max(values_.highest, value);
}

// Finishes the index whose record was just read.
void ColumnScan::TakeOtherRecords() {
    while (++record_ < reading_.records) Take(line_.GetValue(index_, row_, mode_, record_).value);
    record_ = 0;
    ++index_;
}

// Between two events nothing changes, and there may be millions of indexes.
void ColumnScan::SkipEmptyIndexes() {
    const std::int64_t due = (ahead_ + interval_ - kDue) / interval_;
    const std::int64_t skipped = std::min(reading_.nextIndex - 1 - index_, due);
    if (skipped <= 0) return;
    index_ += skipped;
    ahead_ -= interval_ * skipped;
}

}  // namespace qarv::graph
