// The columns of the line list, which are also those of the printed key.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv::graph {

enum class Column {
    Line,
    SiteName,
    Measurand,
    Statistic,
    Units,
    File,
    Summary,
    Locked,
    Start,
    End,
    ValueAtPointer,
    Max,
    Min,
    Mean,
    Total,
};

inline constexpr int kColumnCount = 15;

// Of a new column, in line heights.
[[nodiscard]] int ColumnWidthFactor(Column column);

// Line is always the first, and no column is there twice.
class Columns {
public:
    [[nodiscard]] const std::vector<Column>& Shown() const { return shown_; }
    [[nodiscard]] bool Has(Column column) const { return PlaceOf(column).has_value(); }
    [[nodiscard]] std::optional<int> PlaceOf(Column column) const;

    // Those that the user may arrange, shown and not shown. Statistic comes and goes with statistical lines.
    [[nodiscard]] std::vector<Column> Chosen() const;
    [[nodiscard]] std::vector<Column> Available() const;
    void ShowStatisticColumn(bool show);

    void Add(Column column);
    void Remove(Column column);
    void MoveUp(std::span<const Column> selected);
    void MoveDown(std::span<const Column> selected);

    // Fifteen ids, -1 for an empty place. An id that names no column fails the reader.
    [[nodiscard]] static Columns Read(ByteReader& in);
    void Write(ByteWriter& out) const;

    // The defaults, unless the bytes are exactly one good set.
    [[nodiscard]] static Columns FromSetting(ByteView bytes);

    bool operator==(const Columns&) const = default;

private:
    std::vector<Column> shown_{Column::Line, Column::Statistic, Column::SiteName, Column::Measurand, Column::Units};
};

}  // namespace qarv::graph
