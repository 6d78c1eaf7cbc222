#include "graph/core/columns.h"

#include <algorithm>
#include <array>

namespace qarv::graph {
namespace {

constexpr std::int32_t kEmptyPlace = -1;

bool IsUsersChoice(Column column) {
    return column != Column::Line && column != Column::Statistic;
}

// Moves each selected column one place towards the beginning.
template <typename Iterator>
void MoveForward(Iterator begin, Iterator end, std::span<const Column> selected) {
    const auto isSelected = [&](Column column) { return std::ranges::count(selected, column) > 0; };
    for (Iterator place = begin; place != end; ++place) {
        if (place != begin && isSelected(*place) && !isSelected(place[-1])) std::iter_swap(place, place - 1);
    }
}

}  // namespace

int ColumnWidthFactor(Column column) {
    constexpr std::array<int, kColumnCount> kFactors{0, 8, 5, 4, 4, 5, 8, 8, 8, 8, 6, 4, 4, 4, 4};
    return kFactors[static_cast<std::size_t>(column)];
}

std::optional<int> Columns::PlaceOf(Column column) const {
    const auto place = std::ranges::find(shown_, column);
    if (place == shown_.end()) return std::nullopt;
    return static_cast<int>(place - shown_.begin());
}

std::vector<Column> Columns::Chosen() const {
    std::vector<Column> chosen;
    std::ranges::copy_if(shown_, std::back_inserter(chosen), IsUsersChoice);
    return chosen;
}

std::vector<Column> Columns::Available() const {
    std::vector<Column> available;
    for (int id = 0; id < kColumnCount; ++id) {
        if (IsUsersChoice(Column{id}) && !Has(Column{id})) available.push_back(Column{id});
    }
    return available;
}

void Columns::ShowStatisticColumn(bool show) {
    if (!show) {
        Remove(Column::Statistic);
    } else if (!Has(Column::Statistic)) {
        shown_.insert(shown_.begin() + 1, Column::Statistic);
    }
}

void Columns::Add(Column column) {
    if (!Has(column)) shown_.push_back(column);
}

void Columns::Remove(Column column) {
    if (column != Column::Line) std::erase(shown_, column);
}

void Columns::MoveUp(std::span<const Column> selected) {
    MoveForward(shown_.begin() + 1, shown_.end(), selected);
}

void Columns::MoveDown(std::span<const Column> selected) {
    MoveForward(shown_.rbegin(), shown_.rend() - 1, selected);
}

Columns Columns::Read(ByteReader& in) {
    Columns columns;
    columns.shown_ = {Column::Line};
    for (int place = 0; place < kColumnCount; ++place) {
        const std::int32_t id = in.I32();
        if (id >= 0 && id < kColumnCount) {
            columns.Add(Column{id});
        } else if (id != kEmptyPlace) {
            in.Fail();
        }
    }
    return columns;
}

void Columns::Write(ByteWriter& out) const {
    for (const Column column : shown_) out.I32(static_cast<std::int32_t>(column));
    for (std::size_t place = shown_.size(); place < kColumnCount; ++place) out.I32(kEmptyPlace);
}

Columns Columns::FromSetting(ByteView bytes) {
    ByteReader in(bytes);
    const Columns columns = Read(in);
    return in.Ok() && in.AtEnd() ? columns : Columns{};
}

}  // namespace qarv::graph
