// How a line is drawn and in which units, and where that is remembered: as a line type, or as the defaults in
// GRAPH.INI.
#pragma once

#include "common/formats/line_types.h"
#include "graph/core/canvas.h"
#include "graph/core/environment.h"

namespace qarv::graph {

// A line of statistical data has four rows; any other has only the mean.
using Row = datafiles::Statistic;
inline constexpr std::array kRows{Row::Maximum, Row::Minimum, Row::Mean, Row::Deviation};

[[nodiscard]] constexpr std::size_t IndexOf(Row row) {
    return static_cast<std::size_t>(row);
}

[[nodiscard]] Pen ToPen(LinePen pen);

struct CLineStyles {
    LineLook look = DefaultLook();
    bool isDefault = true;  // Otherwise the look is that of the named line type.
    std::string typeName;
    DisplayScale scale;

    [[nodiscard]] static LineLook DefaultLook();

    [[nodiscard]] RowStyle& operator[](Row row) { return look.rows[IndexOf(row)]; }
    [[nodiscard]] const RowStyle& operator[](Row row) const { return look.rows[IndexOf(row)]; }

    void LoadStyles(const Environment& environment, const DataFileHeader& data);
    void SaveStyles(const Environment& environment, const DataFileHeader& data) const;
    void DeleteLineType(const Environment& environment, const DataFileHeader& data);

    // Shows the data in those units or, where there is no way to them, in its own.
    void ComputeConversion(const UnitConversions& conversions, const DataFileHeader& data, const std::string& units);

    // Switches off the rows that such data does not have, and leaves at least one on: a line with no row shown would be
    // neither drawn nor listed, and the user could not reach it again.
    void FitRowsTo(Strategy strategy);

    bool operator==(const CLineStyles&) const = default;
};

// Gives the rows of a new line pens that tell them from those of the other lines.
void PickDistinctPens(CLineStyles& styles, std::span<const RowStyle> others);

}  // namespace qarv::graph
