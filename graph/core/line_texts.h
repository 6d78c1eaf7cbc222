// The texts that describe a line: the cells of the line list, the information page and the Summarise box.
#pragma once

#include "graph/core/graph_doc.h"

namespace qarv::graph {

[[nodiscard]] std::string MonthName(const Host& host, int month);
[[nodiscard]] std::string DayName(const Host& host, const DateTime& date);
[[nodiscard]] std::string RowName(const Host& host, Row row);
[[nodiscard]] std::string ColumnTitle(const Host& host, Column column);

// "08:05:00  3 Feb 2004", and " 3 Feb 2004 08:05:00".
[[nodiscard]] std::string TimeAndDateText(const Host& host, const DateTime& time);
[[nodiscard]] std::string DateAndTimeText(const Host& host, const DateTime& time);

// "30 mins", "1 days".
[[nodiscard]] std::string PeriodText(const Host& host, Tenths period);

// The cell of a column that tells about the line itself; empty for one that tells about its values.
[[nodiscard]] std::string FixedText(const Host& host, const CDataLine& line, Row row, Column column);

// Whether the column is Max, Min, Mean or Total.
[[nodiscard]] bool IsOverRange(Column column);

// A text for each of the document's columns; that of Value at Pointer is empty. With Max, Min, Mean or Total among
// them, this reads every sample in view.
[[nodiscard]] std::vector<std::string> RowTexts(const CGraphDoc& doc, const ListRow& row);

// The time at a point inside the plot, and the row's value in the pixel column at that time.
[[nodiscard]] std::optional<DateTime> PointerTime(const CGraphDoc& doc, Point point);
[[nodiscard]] std::string PointerValueText(const CGraphDoc& doc, const ListRow& row, const DateTime& time);

struct LineInfoTexts {
    std::string loggerId, channel, range, resolution, offset, pulseSignificance, rate, start, end;
};

[[nodiscard]] LineInfoTexts InfoTexts(const Host& host, const CDataLine& line);

struct SummariseTexts {
    std::string total, maximum, minimum, mean;
};

[[nodiscard]] SummariseTexts Summarise(const Host& host, const ListRow& row, const TimeRange& range);

// Summarise moves through a line by whole samples, or by seconds where samples are closer than that.
[[nodiscard]] Seconds SummariseStep(const CDataLine& line);
[[nodiscard]] DateTime SnapToSample(const CDataLine& line, const DateTime& time);

}  // namespace qarv::graph
