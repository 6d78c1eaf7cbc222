// The table that Values shows: which time each row stands for, and what each of its cells says.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "datafiles/api/data_library.h"
#include "values/core/display_units.h"
#include "values/core/event_list.h"
#include "values/core/texts.h"

namespace qarv::values {

// Rates in tenths of a second: the logging interval of a file, or one of the summary periods.
inline constexpr std::int32_t kHourlyRate = 36000;
inline constexpr std::int32_t kDailyRate = 864000;
inline constexpr std::int32_t kWeeklyRate = 6048000;
inline constexpr std::int32_t kMonthlyRate = 26784000;  // Counts as 31 days where a length is needed.

inline constexpr std::array<std::int32_t, 21> kSummaryRates{
    600,   1200,  1800,   2400,   3000,   3600,   6000,   7200,       9000,        12000,       18000,
    36000, 72000, 108000, 144000, 216000, 288000, 432000, kDailyRate, kWeeklyRate, kMonthlyRate};

enum class Column { Maximum, Minimum, Mean, Deviation, Total };
inline constexpr int kColumnCount = 5;
inline constexpr std::size_t kCellWidth = 10;
inline constexpr std::size_t kTimeWidth = 19;  // Of the time column, with the blank after the time.

inline constexpr int kAnyWeekday = 7;

// The time of a row, to the tenth of a second: the rows of an interval such as 1.5 s begin between whole seconds.
struct Moment {
    DateTime time;
    int tenths = 0;  // After the second of `time`: 0 to 9.

    bool operator==(const Moment&) const = default;
};

struct ViewState {
    DateTime displayStart;    // The time of the top row.
    int startTenths = 0;      // After the display start's second.
    std::int64_t topRow = 0;  // Rows of the rate from the file's start; not limited to the file.
    std::int32_t rate = 0;    // The file's interval, or the summary period.
    int summaryIndex = -1;    // Into kSummaryRates, or none.
    int startWeekday = 0;     // Of weekly summaries: 0 Monday .. 6 Sunday, kAnyWeekday, or -1.
    int dayStart = 0;         // The hour at which summaries of a day or longer begin.
    EventMode eventMode = EventMode::PerInterval;
    std::array<bool, kColumnCount> columns{};
    DisplayUnits units;

    [[nodiscard]] bool HasSummary() const { return summaryIndex >= 0; }
    [[nodiscard]] bool IsMonthly() const { return rate == kMonthlyRate; }
    [[nodiscard]] Moment Start() const { return {displayStart, startTenths}; }
    void SetStart(const Moment& start) {
        displayStart = start.time;
        startTenths = start.tenths;
    }
    [[nodiscard]] bool Shows(Column column) const { return columns[static_cast<int>(column)]; }
};

// The texts from which cells, times and headers are made.
struct TableTexts {
    explicit TableTexts(const TextSource& texts);

    std::array<std::string, 12> months;
    std::array<std::string, kColumnCount> columns;
    std::string noData;
    std::string closed;
    std::string open;
    std::string summaryNone;
    std::string summaryMinutes;
    std::string summaryHours;
    std::string summaryDays;
    std::string summaryMonthly;
    std::string dateTime;
};

// "%8.3f  ", with fewer decimals when that is wider than a cell.
[[nodiscard]] std::string FormatNumber(double value);

// "%2d %3.3s %02d %02d:%02d:%02d"
[[nodiscard]] std::string FormatRowTime(const DateTime& time, const TableTexts& texts);

[[nodiscard]] DateTime AddMonths(const DateTime& time, std::int64_t months);

// The time `rows` rows of that rate after the given one.
[[nodiscard]] Moment StepRows(const Moment& time, std::int32_t rate, std::int64_t rows);

// The whole rows of the rate from `from` to `to`, truncated towards zero; calendar months for the monthly rate.
[[nodiscard]] std::int64_t RowsBetween(const DateTime& from, const DateTime& to, std::int32_t rate);

class ValueTable {
public:
    // The events are those read from the file itself, where it holds plain events.
    ValueTable(datafiles::DataSeries series, std::optional<EventList> events, const TextSource& texts);

    ViewState view;

    [[nodiscard]] const datafiles::DataInfo& Info() const { return series_.Info(); }
    [[nodiscard]] const DataFileHeader& Header() const { return series_.Info().header; }
    [[nodiscard]] const datafiles::DataSeries& Series() const { return series_; }
    [[nodiscard]] const TableTexts& Texts() const { return texts_; }
    [[nodiscard]] bool IsEventFile() const { return events_.has_value(); }
    [[nodiscard]] const std::optional<EventList>& Events() const { return events_; }

    // Whether rows are events rather than intervals.
    [[nodiscard]] bool ShowsEventRows() const;
    [[nodiscard]] bool ShowsCells() const { return !(ShowsEventRows() && view.eventMode == EventMode::AllEvents); }

    // The data as it is now, after a download has added to it. The view stays.
    void Replace(datafiles::DataSeries series, std::optional<EventList> events);

    // The view of a file just opened: from `start`, or from its own start, within the file.
    void StartAt(const std::optional<DateTime>& start);

    // The rows that the scroll bar spans.
    [[nodiscard]] std::int64_t RowCount() const;

    [[nodiscard]] std::vector<Column> ShownColumns() const;

    // Rows are counted from the top row. An event row without an event has no time.
    [[nodiscard]] std::optional<DateTime> RowTime(std::int64_t row) const;
    [[nodiscard]] std::string TimeText(std::int64_t row) const;
    [[nodiscard]] std::string CellText(std::int64_t row, Column column) const;

    // The cell of the row that begins at that time, at the view's rate and summary.
    [[nodiscard]] std::string CellAt(const Moment& time, Column column) const;

    // The cell of an event with its library index.
    [[nodiscard]] std::string EventCell(std::uint32_t index, Column column) const;

    // The top row for the display start, without limits.
    [[nodiscard]] std::int64_t TopRowFor(const DateTime& start) const;

    void ScrollRows(std::int64_t rows);

    // 0 .. 1000
    [[nodiscard]] int ScrollPosition() const;

    // The rows to move for a position of the scroll bar's thumb.
    [[nodiscard]] std::int64_t RowsToThumb(int position) const;

    // The two header rows above the panes: the summary and the column names; "Date/Time" and the units.
    [[nodiscard]] std::string SummaryText() const;
    [[nodiscard]] std::string ColumnNames() const;
    [[nodiscard]] std::string ColumnUnits() const;

private:
    [[nodiscard]] double Sample(std::int64_t index, Column column) const;
    [[nodiscard]] std::string ValueText(double sum, int count, bool gap, Column column) const;

    datafiles::DataSeries series_;
    std::optional<EventList> events_;
    TableTexts texts_;
};

}  // namespace qarv::values
