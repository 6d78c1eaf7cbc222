#include "graph/core/line_settings.h"

namespace qarv::graph {
namespace {

constexpr int kFirstYear = 1980;

void SetSummaries(CDataLine& line, const Summary& summary) {
    for (const Row row : kRows) line.Settings(row).summary = summary;
}

// An amount needs a total: without one, a rate goes back to its own units.
std::string UnitsWithoutTotal(const CDataLine& line, const std::string& units) {
    return HasRatePart(line.Header().units) && !HasRatePart(units) ? line.Header().units : units;
}

void AddSummarisedDuplicate(CGraphDoc& doc, const CDataLine& line, const Summary& summary, const std::string& units) {
    const auto copy = doc.Duplicate(line);
    if (!copy) return;
    SetSummaries(*copy, summary);
    if (summary.IsTotal()) doc.ChangeUnits(copy->Scale().units, QuantityOf(units));
}

// Returns the units in which the line is to be shown from now on.
std::string ApplySummary(CGraphDoc& doc, const ListRow& row, const SummaryChoice& choice, std::string units) {
    CDataLine& line = *row.line;
    if (!choice.Selected()) return units;
    if (!choice.IsSummarised()) {
        if (line.Settings(row.row).summary.period) units = UnitsWithoutTotal(line, units);
        for (const Row each : kRows) line.Settings(each).summary.period.reset();
        return units;
    }

    for (const SummaryType type : kSummaryTypes) {
        if (!choice[type].chosen) continue;
        const Summary summary{choice.Entries()[*choice.Selected()], type, choice.dayStartHour};
        if (choice[type].duplicate) {
            AddSummarisedDuplicate(doc, line, summary, units);
        } else {
            SetSummaries(line, summary);
            if (summary.IsTotal()) units = QuantityOf(units);
        }
    }
    return line.Settings(row.row).summary.IsTotal() ? units : UnitsWithoutTotal(line, units);
}

void ApplyLock(CGraphDoc& doc, const ListRow& row, const LockChoice& choice) {
    const auto lock = [&](RowSettings& settings) {
        settings.locked = true;
        settings.lockTime = choice.time;
    };
    if (!choice.locked) {
        row.line->Settings(row.row).locked = false;
    } else if (!choice.duplicate) {
        lock(row.line->Settings(row.row));
    } else if (const auto copy = doc.Duplicate(*row.line)) {
        for (const Row each : kRows) lock(copy->Settings(each));
    }
}

// Changes the line's units, and its axis with them, so that the line and the annotations stay where they are. Only the
// line's own axis is converted: another line's axis is in that line's units, and would be wrongly scaled.
void ApplyUnits(CGraphDoc& doc, const CDataLine& line, const std::string& units) {
    const DisplayScale before = line.Scale();  // NOLINT(performance-unnecessary-copy-initialization): it changes.
    const auto oldAxis = doc.AxisOf(line);
    const GraphRange oldRange = doc.viewport.shown;
    const bool joinsOtherLines =
        std::ranges::any_of(doc.Axes(), [&](auto* each) { return each && each->IsShownIn(units); });
    doc.ChangeUnits(before.units, units);

    const DisplayScale& after = line.Scale();
    const auto axis = doc.AxisOf(line);
    if (!axis || !oldAxis || after.units == before.units || before.range == 0) return;
    const auto convert = [&](float x) { return (x - before.offset) / before.range * after.range + after.offset; };
    if (axis == oldAxis) {
        for (const auto& annotation : doc.annotations) {
            if (auto* bar = OnAxis(*annotation, *axis)) bar->level = convert(bar->level);
        }
    } else if (joinsOtherLines) {
        return;
    }
    const ValueRange& old = oldRange.values[*oldAxis];
    doc.viewport.shown.values[*axis] = {convert(old.bottom), convert(old.top)};
    doc.viewport.changed.values[*axis] = true;
    doc.viewport.Keep();
}

void ApplyLineType(const Environment& environment, CDataLine& line, const LineSettings& settings) {
    CLineStyles& styles = line.Styles();
    if (settings.newTypeName) {
        styles.typeName = settings.newTypeName->substr(0, kLineTypeNameSize - 1);
        styles.isDefault = false;
    }
    if (settings.deleteType) styles.DeleteLineType(environment, line.Header());
    if (settings.save) styles.SaveStyles(environment, line.Header());
}

// A summary or a lock changes what a line means, so the key must tell of it.
void ShowColumnsInUse(CGraphDoc& doc) {
    const auto any = [&](auto holds) {
        return std::ranges::any_of(doc.AllLines(),
                                   [&](const auto& line) { return std::ranges::any_of(line->Stored().rows, holds); });
    };
    if (any(&RowSettings::locked)) doc.columns.Add(Column::Locked);
    if (any([](const RowSettings& row) { return row.summary.period.has_value(); })) doc.columns.Add(Column::Summary);
}

std::pair<int, int> LimitsOf(std::uint16_t DateTime::*field, int lastYear) {
    if (field == &DateTime::year) return {kFirstYear, lastYear};
    if (field == &DateTime::month) return {1, 12};
    if (field == &DateTime::day) return {1, 31};
    return {0, field == &DateTime::hour ? 23 : 59};
}

}  // namespace

SummaryChoice::SummaryChoice(const CDataLine& line, Row row) : isRate_(IsRate(line.Header().units)) {
    for (const Tenths period : kSummaryPeriods) {
        if (period > line.Interval() && period % line.Interval() == Tenths{0}) entries_.emplace_back(period);
    }
    const Summary& summary = line.Settings(row).summary;
    dayStartHour = summary.dayStartHour;
    TickOf(summary.type).chosen = true;
    if (const auto entry = std::ranges::find(entries_, summary.period); entry != entries_.end()) {
        Select(static_cast<std::size_t>(entry - entries_.begin()));
    }
}

void SummaryChoice::Select(std::size_t entry) {
    selected_ = entry;
    if (!IsSummarised()) {
        ticks_ = {};
    } else if (ChosenCount() == 0) {
        TickOf(isRate_ ? SummaryType::Total : SummaryType::Mean).chosen = true;
    }
}

bool SummaryChoice::IsOffered(SummaryType type) const {
    return IsSummarised() && (isRate_ || type != SummaryType::Total);
}

void SummaryChoice::ToggleType(SummaryType type) {
    Tick& tick = TickOf(type);
    if (!tick.chosen) {
        tick = {.chosen = true, .duplicate = ChosenCount() > 0};
    } else if (ChosenCount() > 1) {
        tick = {};
    }
}

void SummaryChoice::ToggleDuplicate(SummaryType type) {
    const bool duplicate = !TickOf(type).duplicate;
    if (!duplicate) {
        for (Tick& tick : ticks_) tick.duplicate = tick.chosen;
    }
    TickOf(type).duplicate = duplicate;
}

LineSettings::LineSettings(const CGraphDoc& doc, const ListRow& row)
    : pen(row.line->Styles()[row.row].pen),
      deviation(row.line->Styles().look.deviation),
      units(row.line->Scale().units),
      summary(*row.line, row.row) {
    const RowSettings& settings = row.line->Settings(row.row);
    lock = {.locked = settings.locked, .time = settings.locked ? settings.lockTime : doc.viewport.shown.time.start};
}

void ApplySettings(CGraphDoc& doc, const ListRow& row, const LineSettings& settings) {
    CDataLine& line = *row.line;
    line.Styles()[row.row].pen = settings.pen;
    line.Styles().look.deviation = settings.deviation;
    if (!line.IsState()) ApplyUnits(doc, line, ApplySummary(doc, row, settings.summary, settings.units));
    ApplyLock(doc, row, settings.lock);
    ApplyLineType(doc.Env(), line, settings);
    ShowColumnsInUse(doc);
}

bool IsRate(std::string_view units) {
    return RatePeriod(units) || RateLetter(units) == 'j';
}

std::vector<std::string> OfferedUnits(const UnitConversions& conversions, const ListRow& row) {
    const std::string& units = row.line->Header().units;
    if (!IsRate(units)) return conversions.Quantities(units);
    const bool isTotal = row.line->Settings(row.row).summary.IsTotal();
    return isTotal ? conversions.Quantities(QuantityOf(units)) : conversions.Rates(QuantityOf(units));
}

DateTime StepField(DateTime time, std::uint16_t DateTime::*field, int step, int lastYear) {
    const auto [lowest, highest] = LimitsOf(field, lastYear);
    const int value = time.*field + step;
    if (step > 0 ? value <= highest : value >= lowest) time.*field = static_cast<std::uint16_t>(value);
    time.day = std::min(time.day, static_cast<std::uint16_t>(NoOfDaysIn(time.month, time.year)));
    return time;
}

}  // namespace qarv::graph
