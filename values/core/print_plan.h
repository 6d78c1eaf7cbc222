// What a print of the table holds: its rows, and how they fall onto pages.
#pragma once

#include "values/core/periods.h"
#include "values/core/value_table.h"

namespace qarv::values {

inline constexpr int kPrintHeaderLines = 6;

// The times of the rows from `start` up to, not including, `end`.
[[nodiscard]] std::vector<Moment> PrintRowTimes(const ValueTable& table, const DateTime& start, const DateTime& end);

// The pages for so many rows with that many lines to a page; 0 when a page has no room for a row.
[[nodiscard]] std::int64_t PageCount(std::int64_t rows, int linesPerPage);

// The time, a blank and the cells.
[[nodiscard]] std::string PrintRowText(const ValueTable& table, const Moment& time);

// The characters across a page: at least 80.
[[nodiscard]] int PrintWidth(std::size_t columns);

struct PrintRange {
    DateTime start;
    DateTime end;
    bool operator==(const PrintRange&) const = default;
};

// From the top row for so long.
[[nodiscard]] PrintRange RangeFromTop(const ViewState& view, const Period& period);

// Both given rows included, in whichever order.
[[nodiscard]] PrintRange RangeBetween(const ViewState& view, const DateTime& first, const DateTime& second);

// A spin of the print options: by a row or a day, or by a month at the monthly rate.
[[nodiscard]] DateTime StepPrintTime(const ViewState& view, const DateTime& time, bool byDay, int steps);

}  // namespace qarv::values
