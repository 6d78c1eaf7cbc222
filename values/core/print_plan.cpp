#include "values/core/print_plan.h"

#include <algorithm>

namespace qarv::values {

std::vector<Moment> PrintRowTimes(const ValueTable& table, const DateTime& start, const DateTime& end) {
    const ViewState& view = table.view;
    std::vector<Moment> times;
    if (table.ShowsEventRows()) {
        const EventList& events = *table.Events();
        for (std::int64_t row = events.FirstRowFrom(view.eventMode, start);; ++row) {
            const auto index = events.Index(view.eventMode, row);
            if (!index || events.TimeOf(*index) >= end) break;
            times.push_back({events.TimeOf(*index)});
        }
        return times;
    }
    const std::int64_t rows = RowsBetween(start, end, view.rate);
    for (std::int64_t row = 0; row < rows; ++row) times.push_back(StepRows({start}, view.rate, row));
    return times;
}

std::int64_t PageCount(std::int64_t rows, int linesPerPage) {
    const int rowsPerPage = linesPerPage - kPrintHeaderLines;
    if (rowsPerPage <= 0 || rows <= 0) return 0;
    return (rows + rowsPerPage - 1) / rowsPerPage;
}

std::string PrintRowText(const ValueTable& table, const Moment& moment) {
    const DateTime& time = moment.time;
    std::string text = FormatRowTime(time, table.Texts()) + ' ';
    if (!table.ShowsCells()) return text;
    for (const Column column : table.ShownColumns()) {
        if (table.ShowsEventRows()) {
            const EventList& events = *table.Events();
            text += table.EventCell(
                *events.Index(table.view.eventMode, events.FirstRowFrom(table.view.eventMode, time)), column);
        } else {
            text += table.CellAt(moment, column);
        }
    }
    return text;
}

int PrintWidth(std::size_t columns) {
    return std::max(static_cast<int>(columns * kCellWidth + kTimeWidth), 80);
}

PrintRange RangeFromTop(const ViewState& view, const Period& period) {
    const DateTime& start = view.displayStart;
    if (view.IsMonthly() && period.unit == PeriodUnit::Months) return {start, AddMonths(start, period.number)};
    return {start, TimeFrom(start, Seconds{period.Seconds()})};
}

PrintRange RangeBetween(const ViewState& view, const DateTime& first, const DateTime& second) {
    const auto [start, end] = std::minmax(first, second);
    return {start, StepRows({end}, view.rate, 1).time};
}

DateTime StepPrintTime(const ViewState& view, const DateTime& time, bool byDay, int steps) {
    if (view.IsMonthly()) return AddMonths(time, steps);
    if (byDay) return TimeFrom(time, Seconds{steps * 86400});
    return StepRows({time}, view.rate, steps).time;
}

}  // namespace qarv::values
