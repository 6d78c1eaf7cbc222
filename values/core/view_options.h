// What the options dialog offers for a file, and what its choices do to the view.
#pragma once

#include "values/core/value_table.h"

namespace qarv::values {

// The summaries that suit a file: the periods longer than its interval and a whole multiple of it.
[[nodiscard]] std::vector<int> OfferedSummaries(Tenths interval);

// "30 mins", "2 hours", "7 days", "monthly"
[[nodiscard]] std::string SummaryName(int summaryIndex, const TextSource& texts);

// The units that the data can be shown in, and the entry that stands for the shown ones.
[[nodiscard]] std::vector<std::string> OfferedUnits(const std::string& fileUnits, const ConversionFiles& conversions);
[[nodiscard]] std::string UnitsToSelect(const std::string& displayUnits);

struct ViewChoices {
    DateTime start;
    int dayStart = 0;
    std::array<bool, kColumnCount> columns{};
    int summaryIndex = -1;  // None for "No".
    int startWeekday = 0;
    std::string units;
    std::optional<EventMode> eventMode;
};

// What OK does: the start moves to the summary's day start, weekday or first of the month.
void ApplyChoices(ValueTable& table, const ViewChoices& choices, const ConversionFiles& conversions);

}  // namespace qarv::values
