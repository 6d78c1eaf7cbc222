// Walks through the samples of one row, a pixel column at a time. It reads every sample, so that no peak is lost.
#pragma once

#include "graph/core/data_line.h"

namespace qarv::graph {

class ColumnScan {
public:
    enum class Result {
        NoSample,     // The column ends before the next sample.
        Samples,      // One or more were read.
        MoreRecords,  // One of several events at an index was read: scan the same column again.
        LastSamples,  // Those read end the data.
        PastEnd,
    };

    // The raw values of what was read last. With a missing sample among them, the highest is missing.
    struct Values {
        double lowest = kMissing;
        double highest = kMissing;
        double last = kMissing;
        bool hasRecord = false;  // Rather than a level held from an earlier event.
    };

    // The first column starts at that time after the first sample, which is negative where the data starts later.
    // Afterwards Read() gives the last sample at or before that time.
    ColumnScan(const CDataLine& line, Row row, DeviationMode mode, Tenths start);

    // Moves on by the width of a column.
    Result ScanColumn(Tenths width);

    [[nodiscard]] const Values& Read() const { return values_; }

    // The next sample, and how far it lies ahead.
    [[nodiscard]] double PeekNext() const;
    [[nodiscard]] Tenths TimeToNext() const { return -ahead_; }

private:
    void Take(double value);
    void TakeOtherRecords();
    void SkipEmptyIndexes();

    const CDataLine& line_;
    Row row_;
    DeviationMode mode_;
    Tenths interval_;
    std::int64_t index_ = 0;  // The next to be read, and its record.
    std::uint16_t record_ = 0;
    Tenths ahead_{};  // How far the scan has passed that index's time; from 1 on, the index is due.
    Reading reading_;
    Values values_;
};

}  // namespace qarv::graph
