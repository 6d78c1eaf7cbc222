#include "values/core/value_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/base/text.h"

namespace qarv::values {
namespace {

using datafiles::kMissingSample;

constexpr int kFullScroll = 1000;

datafiles::Statistic StatisticOf(Column column) {
    switch (column) {
        case Column::Maximum: return datafiles::Statistic::Maximum;
        case Column::Minimum: return datafiles::Statistic::Minimum;
        case Column::Deviation: return datafiles::Statistic::Deviation;
        default: return datafiles::Statistic::Mean;
    }
}

// Whether the first sample of a summary is the one after the period's time: such samples are stamped at the end of
// what they hold.
bool SummaryStartsOneLater(Strategy strategy) {
    return strategy == Strategy::Count || strategy == Strategy::Statistics;
}

}  // namespace

TableTexts::TableTexts(const TextSource& texts)
    : noData(texts(IDS_NO_DATA)),
      closed(texts(IDS_CLOSED)),
      open(texts(IDS_OPEN)),
      summaryNone(texts(IDS_SUMMARY_NONE)),
      summaryMinutes(texts(IDS_SUMMARY_MINUTES)),
      summaryHours(texts(IDS_SUMMARY_HOURS)),
      summaryDays(texts(IDS_SUMMARY_DAYS)),
      summaryMonthly(texts(IDS_SUMMARY_MONTHLY)),
      dateTime(texts(IDS_DATE_TIME)) {
    for (int month = 0; month < 12; ++month) months[month] = texts(IDS_MONTH_1 + month);
    for (int column = 0; column < kColumnCount; ++column) columns[column] = texts(IDS_COLUMN_1 + column);
}

std::string FormatNumber(double value) {
    const double rounded = static_cast<float>(value);
    for (const char* format : {"%8.3f  ", "%8.2f  ", "%8.0f "}) {
        std::string text = Sprintf(format, rounded);
        if (text.size() <= kCellWidth) return text;
    }
    return Sprintf("%9.2e ", rounded);
}

std::string FormatRowTime(const DateTime& time, const TableTexts& texts) {
    const std::string& month = time.month >= 1 && time.month <= 12 ? texts.months[time.month - 1] : std::string();
    return Sprintf("%2d %3.3s %02d %02d:%02d:%02d", time.day, month, time.year % 100, time.hour, time.minute,
                   time.second);
}

DateTime AddMonths(const DateTime& time, std::int64_t months) {
    const std::int64_t count = std::int64_t{time.year} * 12 + (time.month - 1) + months;
    const std::int64_t year = std::clamp<std::int64_t>(count / 12, 0, std::numeric_limits<std::uint16_t>::max());
    DateTime moved = time;
    moved.year = static_cast<std::uint16_t>(year);
    moved.month = static_cast<std::uint16_t>(count - count / 12 * 12 + 1);
    return moved;
}

Moment StepRows(const Moment& time, std::int32_t rate, std::int64_t rows) {
    if (rate == kMonthlyRate) return {AddMonths(time.time, rows), time.tenths};
    const std::int64_t tenths = time.tenths + rows * rate;
    const std::int64_t seconds = tenths >= 0 ? tenths / 10 : -((-tenths + 9) / 10);
    return {TimeFrom(time.time, Seconds{seconds}), static_cast<int>(tenths - seconds * 10)};
}

std::int64_t RowsBetween(const DateTime& from, const DateTime& to, std::int32_t rate) {
    if (rate == kMonthlyRate) {
        std::int64_t months = (std::int64_t{to.year} - from.year) * 12 + (to.month - from.month);
        if (months > 0 && AddMonths(from, months) > to) --months;
        if (months < 0 && AddMonths(from, months) < to) ++months;
        return months;
    }
    return (to - from).count() * 10 / std::max(rate, 1);
}

ValueTable::ValueTable(datafiles::DataSeries series, std::optional<EventList> events, const TextSource& texts)
    : series_(std::move(series)), events_(std::move(events)), texts_(texts) {}

bool ValueTable::ShowsEventRows() const {
    return events_ && view.eventMode != EventMode::PerInterval;
}

void ValueTable::Replace(datafiles::DataSeries series, std::optional<EventList> events) {
    series_ = std::move(series);
    events_ = std::move(events);
    if (ShowsEventRows()) {
        view.topRow = 0;
        return;
    }
    const std::int64_t count = Info().sampleCount;
    view.topRow = std::clamp<std::int64_t>(TopRowFor(view.displayStart), 0, std::max<std::int64_t>(count - 1, 0));
}

void ValueTable::StartAt(const std::optional<DateTime>& start) {
    const DateTime& fileStart = Header().start;
    view.rate = static_cast<std::int32_t>(Header().interval.count());
    view.summaryIndex = -1;
    view.startWeekday = 0;
    view.eventMode = EventMode::PerInterval;
    view.SetStart({start.value_or(fileStart)});
    view.topRow = TopRowFor(view.displayStart);
    if (view.topRow < 0) {
        view.SetStart(StepRows(view.Start(), view.rate, -view.topRow));
        view.topRow = 0;
    }
    const std::int64_t count = Info().sampleCount;
    if (view.topRow >= count) {
        view.topRow = std::max<std::int64_t>(count - 1, 0);
        view.SetStart(StepRows({fileStart}, view.rate, view.topRow));
    }
    const bool isStatistics = Header().strategy == Strategy::Statistics;
    view.columns = {isStatistics, isStatistics, true, isStatistics, view.units.perTime};
}

std::int64_t ValueTable::RowCount() const {
    if (ShowsEventRows()) return events_->Count(view.eventMode);
    return Info().sampleCount;
}

std::vector<Column> ValueTable::ShownColumns() const {
    std::vector<Column> shown;
    for (int column = 0; column < kColumnCount; ++column) {
        if (view.columns[column]) shown.push_back(static_cast<Column>(column));
    }
    return shown;
}

std::optional<DateTime> ValueTable::RowTime(std::int64_t row) const {
    if (ShowsEventRows()) {
        const auto index = events_->Index(view.eventMode, view.topRow + row);
        if (!index) return std::nullopt;
        return events_->TimeOf(*index);
    }
    return StepRows(view.Start(), view.rate, row).time;
}

std::string ValueTable::TimeText(std::int64_t row) const {
    const auto time = RowTime(row);
    return time ? FormatRowTime(*time, texts_) : " ";
}

std::string ValueTable::CellText(std::int64_t row, Column column) const {
    if (ShowsEventRows()) {
        const auto index = events_->Index(view.eventMode, view.topRow + row);
        return index ? EventCell(*index, column) : texts_.noData;
    }
    return CellAt(StepRows(view.Start(), view.rate, row), column);
}

double ValueTable::Sample(std::int64_t index, Column column) const {
    if (index < 0 || index > std::numeric_limits<std::int32_t>::max()) return kMissingSample;
    const bool isStatistics = Header().strategy == Strategy::Statistics;
    const auto statistic = isStatistics ? StatisticOf(column) : datafiles::Statistic::Mean;
    return series_.Sample(static_cast<std::int32_t>(index), {.statistic = statistic});
}

std::string ValueTable::EventCell(std::uint32_t index, Column column) const {
    const double value = Sample(index, column);
    return ValueText(value, 1, value == kMissingSample, column);
}

std::string ValueTable::CellAt(const Moment& moment, Column column) const {
    const DateTime& time = moment.time;
    const std::int64_t interval = std::max<std::int64_t>(Header().interval.count(), 1);
    const std::int64_t tenths = (time - Header().start).count() * 10 + moment.tenths;
    std::int64_t first = tenths >= 0 ? tenths / interval : -((-tenths + interval - 1) / interval);
    if (!view.HasSummary()) {
        const double value = Sample(first, column);
        return ValueText(value, 1, value == kMissingSample, column);
    }
    if (SummaryStartsOneLater(Header().strategy)) ++first;

    // A month has its own days, whichever column asks.
    const std::int64_t periodTenths =
        view.IsMonthly() ? std::int64_t{NoOfDaysIn(time.month, time.year)} * kDailyRate : view.rate;
    const std::int64_t samples = periodTenths / interval;

    if (column == Column::Maximum || column == Column::Minimum) {
        const bool wantsLarger = (column == Column::Maximum) == (Header().range >= 0);
        std::optional<double> best;
        for (std::int64_t q = 0; q < samples; ++q) {
            const double value = Sample(first + q, column);
            if (value == kMissingSample) continue;
            if (!best || (wantsLarger ? value > *best : value < *best)) best = value;
        }
        return ValueText(best.value_or(kMissingSample), 1, !best, column);
    }

    double sum = 0;
    int count = 0;
    bool gap = false;
    for (std::int64_t q = 0; q < samples; ++q) {
        const double value = Sample(first + q, column);
        if (value == kMissingSample) {
            gap = true;
            if (column == Column::Total) break;
            continue;
        }
        sum += value;
        ++count;
    }
    return ValueText(count == 0 ? kMissingSample : sum, count, gap || count == 0, column);
}

std::string ValueTable::ValueText(double sum, int count, bool gap, Column column) const {
    if (count == 0 || sum == kMissingSample) return texts_.noData;
    const double scale = Info().scale;
    const DisplayUnits& units = view.units;
    if (column == Column::Total) {
        if (gap) return texts_.noData;
        return FormatNumber(sum * units.totalFactor / scale + units.totalOffset * count);
    }
    if (Info().fileStrategy == Strategy::StateEvent) return sum != 0 ? texts_.closed : texts_.open;
    const double mean = sum / count * units.range / scale;
    // A spread has no offset.
    return FormatNumber(column == Column::Deviation ? mean : mean + units.offset);
}

std::int64_t ValueTable::TopRowFor(const DateTime& start) const {
    return RowsBetween(Header().start, start, view.rate);
}

void ValueTable::ScrollRows(std::int64_t rows) {
    view.topRow += rows;
    if (rows == 0) return;
    if (ShowsEventRows()) {
        if (const auto index = events_->Index(view.eventMode, view.topRow)) view.SetStart({events_->TimeOf(*index)});
        return;
    }
    view.SetStart(StepRows(view.Start(), view.rate, rows));
}

int ValueTable::ScrollPosition() const {
    const std::int64_t rows = RowCount();
    if (rows <= 0) return 0;
    const double interval = std::max<double>(static_cast<double>(Header().interval.count()), 1);
    const double position =
        static_cast<double>(view.topRow) * view.rate / interval / static_cast<double>(rows) * kFullScroll;
    if (position < 1) return 0;
    if (position > kFullScroll - 1) return kFullScroll;
    return static_cast<int>(position);
}

std::int64_t ValueTable::RowsToThumb(int position) const {
    const double interval = static_cast<double>(Header().interval.count());
    const double row = position / static_cast<double>(kFullScroll) * static_cast<double>(RowCount()) * interval /
                       std::max(view.rate, 1);
    return static_cast<std::int64_t>(row) - view.topRow;
}

std::string ValueTable::SummaryText() const {
    if (!view.HasSummary()) return texts_.summaryNone;
    if (view.rate < kHourlyRate) return Sprintf(texts_.summaryMinutes, view.rate / 600);
    if (view.rate < kDailyRate) return Sprintf(texts_.summaryHours, view.rate / kHourlyRate);
    if (view.IsMonthly()) return texts_.summaryMonthly;
    return Sprintf(texts_.summaryDays, view.rate / kDailyRate);
}

std::string ValueTable::ColumnNames() const {
    const bool named = view.HasSummary() || Header().strategy == Strategy::Statistics || view.units.perTime;
    std::string names;
    for (const Column column : ShownColumns()) {
        names += named ? texts_.columns[static_cast<int>(column)] : std::string(kCellWidth, ' ');
    }
    return names;
}

std::string ValueTable::ColumnUnits() const {
    std::string units;
    for (const Column column : ShownColumns()) {
        units += Sprintf("%-9.9s ", column == Column::Total ? view.units.totalUnits : view.units.units);
    }
    return units;
}

}  // namespace qarv::values
