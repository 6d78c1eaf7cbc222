// What the Line Settings sheet edits, the rules that keep its choices consistent, and how they take effect.
#pragma once

#include "graph/core/graph_doc.h"

namespace qarv::graph {

// Several types of summary can be chosen at once. At most one is for the line itself; each other gets a duplicate.
class SummaryChoice {
public:
    struct Tick {
        bool chosen = false;
        bool duplicate = false;

        bool operator==(const Tick&) const = default;
    };

    SummaryChoice(const CDataLine& line, Row row);

    int dayStartHour = 0;

    // The periods that hold a whole number of samples, after "none".
    [[nodiscard]] const std::vector<std::optional<Tenths>>& Entries() const { return entries_; }

    // None while the row has a period that is not on offer.
    [[nodiscard]] std::optional<std::size_t> Selected() const { return selected_; }
    void Select(std::size_t entry);

    [[nodiscard]] bool IsSummarised() const { return selected_ != 0u; }
    [[nodiscard]] bool IsOffered(SummaryType type) const;
    [[nodiscard]] Tick operator[](SummaryType type) const { return ticks_[static_cast<std::size_t>(type)]; }

    void ToggleType(SummaryType type);
    void ToggleDuplicate(SummaryType type);

private:
    Tick& TickOf(SummaryType type) { return ticks_[static_cast<std::size_t>(type)]; }
    [[nodiscard]] std::ptrdiff_t ChosenCount() const { return std::ranges::count(ticks_, true, &Tick::chosen); }

    bool isRate_;
    std::vector<std::optional<Tenths>> entries_{std::nullopt};
    std::optional<std::size_t> selected_;
    std::array<Tick, kSummaryTypes.size()> ticks_;
};

struct LockChoice {
    bool locked = false;
    bool duplicate = false;  // Lock a copy, and leave the line as it is.
    DateTime time;
};

struct LineSettings {
    LineSettings(const CGraphDoc& doc, const ListRow& row);

    LinePen pen;
    DeviationMethod deviation;
    std::string units;
    SummaryChoice summary;
    LockChoice lock;
    std::optional<std::string> newTypeName;
    bool deleteType = false;
    bool save = false;  // As the line type, or as the defaults.
};

void ApplySettings(CGraphDoc& doc, const ListRow& row, const LineSettings& settings);

// Rates per day may also be written in French.
[[nodiscard]] bool IsRate(std::string_view units);

// What the row can be shown in. The total of a rate is an amount.
[[nodiscard]] std::vector<std::string> OfferedUnits(const UnitConversions& conversions, const ListRow& row);

// Steps one field of a date or time, unless that would take it out of its range. The day is kept within the month.
[[nodiscard]] DateTime StepField(DateTime time, std::uint16_t DateTime::*field, int step, int lastYear);

}  // namespace qarv::graph
