// The comma-separated text that Values exports: a fixed header that older programs read, then a row per line.
#pragma once

#include <optional>

#include "common/formats/spreadsheet.h"
#include "values/core/value_table.h"

namespace qarv::values {

struct ExportOptions {
    std::int64_t periodSeconds = 0;  // From the top row.
    bool daysFrom1900 = false;       // Count days as spreadsheets do, rather than from the first row's midnight.
    bool hx4 = false;                // Stamp the rows of totals and statistics with the start of their interval.
};

struct ExportText {
    std::string text;
    std::uint64_t reservedSize = 0;  // What the rows may take, which decides whether the clipboard takes it.
};

enum class ExportProblem { NoColumns, PeriodInvalid };

// The clipboard takes text up to this size.
inline constexpr std::uint64_t kClipboardLimit = 65536;

// The times of the rows: one per row of the rate, or one per event of the period when the rows are events.
[[nodiscard]] std::vector<Moment> ExportRowTimes(const ValueTable& table, std::int64_t periodSeconds);

[[nodiscard]] std::uint64_t ReservedExportSize(std::size_t columns, std::uint64_t rows);

// The text with the user's separators, or what stops it.
struct ExportResult {
    std::optional<ExportText> text;
    std::optional<ExportProblem> problem;
};
[[nodiscard]] ExportResult BuildExportText(const ValueTable& table, const ExportOptions& options,
                                           const TextSource& texts, Separators separators);

}  // namespace qarv::values
