// One line of a graph: an open series of the data file library, with its styles, summaries and locks.
#pragma once

#include <limits>
#include <memory>

#include "graph/core/axis_steps.h"
#include "graph/core/line_styles.h"

namespace qarv::graph {

using datafiles::DeviationMode;

inline constexpr std::array<Tenths, 20> kSummaryPeriods{1min,  2min, 3min, 4min, 5min, 6min, 10min, 12min, 15min, 20min,
                                                        30min, 1h,   2h,   3h,   4h,   6h,   8h,    12h,   24h,   168h};

enum class SummaryType { Total, Mean, Maximum, Minimum };
inline constexpr std::array kSummaryTypes{SummaryType::Total, SummaryType::Mean, SummaryType::Maximum,
                                          SummaryType::Minimum};

// Replaces each sample by the total, mean, maximum or minimum of the period that holds it.
struct Summary {
    std::optional<Tenths> period;  // One of kSummaryPeriods; without one the samples show as they are.
    SummaryType type = SummaryType::Mean;
    int dayStartHour = 0;

    [[nodiscard]] bool IsTotal() const { return period && type == SummaryType::Total; }

    bool operator==(const Summary&) const = default;
};

struct RowSettings {
    Summary summary;
    bool locked = false;  // The row is drawn as if the graph started at its lock time.
    DateTime lockTime;

    bool operator==(const RowSettings&) const = default;
};

// All that a graph document keeps of a line.
struct StoredLine {
    std::string path;  // A full path, a bare file name or a sum line.
    std::array<RowSettings, kRows.size()> rows;
    CLineStyles styles;

    bool operator==(const StoredLine&) const = default;
};

// Larger than any value, so that the maximum of a run with a gap in it is missing too.
inline constexpr double kMissing = std::numeric_limits<double>::infinity();

// A raw value, with what the library tells about time-stamped records.
struct Reading {
    double value = kMissing;
    std::uint16_t records = 0;   // At this index.
    std::int32_t nextIndex = 0;  // Of the next record, where this index has none.
};

class CDataLine {
public:
    // Null when the data does not open. The library has then told the user why, if there is anything to tell.
    [[nodiscard]] static std::shared_ptr<CDataLine> Open(const Environment& environment, const std::string& path);
    [[nodiscard]] static std::shared_ptr<CDataLine> Load(const Environment& environment, const StoredLine& stored);

    CDataLine(const Environment& environment, datafiles::DataSeries series, StoredLine stored);

    // Opens the data again, to see what a download has added. On failure the line is as it was.
    [[nodiscard]] bool ReloadData();
    [[nodiscard]] bool IsDataMine(std::uint32_t dataChange) const { return series_.IsDataMine(dataChange); }

    // Settings
    [[nodiscard]] const StoredLine& Stored() const { return stored_; }
    [[nodiscard]] const std::string& Path() const { return stored_.path; }
    [[nodiscard]] CLineStyles& Styles() { return stored_.styles; }
    [[nodiscard]] const CLineStyles& Styles() const { return stored_.styles; }
    [[nodiscard]] RowSettings& Settings(Row row) { return stored_.rows[IndexOf(row)]; }
    [[nodiscard]] const RowSettings& Settings(Row row) const { return stored_.rows[IndexOf(row)]; }
    [[nodiscard]] std::vector<Row> ShownRows() const;
    [[nodiscard]] bool IsHidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }

    // What the row shows while the graph shows that range.
    [[nodiscard]] TimeRange RangeOfRow(Row row, const TimeRange& shown, TimeStep step) const;

    // The data
    [[nodiscard]] const datafiles::DataInfo& Info() const { return series_.Info(); }
    [[nodiscard]] const DataFileHeader& Header() const { return Info().header; }
    [[nodiscard]] std::int64_t SampleCount() const { return Info().sampleCount; }
    [[nodiscard]] Tenths Interval() const { return std::max(Header().interval, Tenths{1}); }
    [[nodiscard]] bool IsStatistical() const { return Header().strategy == Strategy::Statistics; }
    [[nodiscard]] bool IsState() const { return Info().fileStrategy == Strategy::StateEvent; }

    // Whether a value holds until the next record.
    [[nodiscard]] bool IsEventData() const { return IsState() || IsPlainEvent(Info().fileStrategy); }

    // Whether a sample stands for the whole interval before it.
    [[nodiscard]] bool IsStepped() const { return IsStatistical() || Header().strategy == Strategy::Count; }

    // Cut to whole seconds.
    [[nodiscard]] DateTime TimeOf(std::int64_t index) const;

    // The index of the last sample not after the time, and of the first not before it; either may be outside the data.
    [[nodiscard]] std::int64_t IndexAtOrBefore(const DateTime& time) const;
    [[nodiscard]] std::int64_t IndexAtOrAfter(const DateTime& time) const;

    // Units
    [[nodiscard]] const DisplayScale& Scale() const { return Styles().scale; }
    [[nodiscard]] bool IsShownIn(const std::string& units) const;
    [[nodiscard]] bool CanConvertTo(const std::string& units) const;
    void ShowIn(const std::string& units);

    // A deviation by itself is a difference, and has no offset.
    [[nodiscard]] double OffsetOf(Row row, DeviationMode mode = DeviationMode::Alone) const;
    [[nodiscard]] double DisplayValue(double raw, Row row, DeviationMode mode = DeviationMode::Alone) const;

    // The raw value of the row, summarised if the row is. `record` picks one of several events at the index.
    [[nodiscard]] Reading GetValue(std::int64_t index, Row row, DeviationMode mode = DeviationMode::Alone,
                                   std::uint16_t record = 0) const {
        return Settings(row).summary.period ? GetPeriodValue(index, row, mode) : GetSample(index, row, mode, record);
    }

    // The same, never summarised.
    [[nodiscard]] Reading GetSample(std::int64_t index, Row row, DeviationMode mode = DeviationMode::Alone,
                                    std::uint16_t record = 0) const {
        if (index < 0 || index >= SampleCount()) return {};
        Reading reading{.records = record};
        const double raw =
            series_.Sample(static_cast<std::int32_t>(index), {row, mode, &reading.records, &reading.nextIndex});
        if (raw != datafiles::kMissingSample) reading.value = raw;
        return reading;
    }

    // Inferred flow adds up as it is read, from midnight on. Call this before reading onwards from an index.
    void WindTo(std::int64_t index) const;

private:
    struct Period {
        Row row{};
        DeviationMode mode{};
        Summary summary;
        std::int64_t length = 1;     // In samples.
        std::int64_t alignment = 0;  // An index at which a period starts.
        std::optional<std::int64_t> first;
        double value = kMissing;
    };

    [[nodiscard]] Reading GetPeriodValue(std::int64_t index, Row row, DeviationMode mode) const;
    [[nodiscard]] Period PlanPeriods(Row row, DeviationMode mode) const;
    [[nodiscard]] double Summarise(const Period& period) const;

    const Environment& environment_;
    datafiles::DataSeries series_;
    StoredLine stored_;
    bool hidden_ = false;
    mutable std::optional<Period> period_;  // The last one summarised: a reader asks for each of its samples in turn.
};

using AxisLines = PerAxis<const CDataLine*>;

}  // namespace qarv::graph
