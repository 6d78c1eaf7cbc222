// The samples of a line as text for a spreadsheet: thirteen header lines, then a line for each sample.
#pragma once

#include <functional>

#include "common/formats/spreadsheet.h"
#include "graph/core/data_line.h"

namespace qarv::graph {

enum class TimeFormat {
    Excel,     // Commas, quoted texts, and the time as a decimal day.
    Lotus,     // Tabs, and the time as a decimal day.
    DateTime,  // Commas, quoted texts, and the time as a date and a clock.
};

inline constexpr int kMostExportDecimals = 10;

struct ExportOptions {
    TimeFormat format = TimeFormat::Excel;
    int decimals = 4;
    bool includeTime = true;
    bool blankLinesForNoData = false;
    bool countDaysFrom1900 = false;
    bool hx4Compatible = true;
    Separators separators;
};

// Hands the text over in pieces, so that its length is no matter.
void WriteExportText(const Host& host, const CDataLine& line, const TimeRange& range, const ExportOptions& options,
                     const std::function<void(std::string_view)>& write);

// On failure, a file of that name is left as it was.
[[nodiscard]] bool ExportToFile(const Environment& environment, const CDataLine& line, const TimeRange& range,
                                const ExportOptions& options, const std::string& path);

}  // namespace qarv::graph
