#include "graph/core/line_texts.h"

#include "common/base/text.h"
#include "graph/core/statistics.h"
#include "graph/res/resource.h"

namespace qarv::graph {
namespace {

std::string Number(double value) {
    return Sprintf("%5.2f", value);
}

std::string SummaryText(const Host& host, const Summary& summary) {
    constexpr std::array kTypeIds{IDS_SUMMARY_TOTAL, IDS_SUMMARY_MEAN, IDS_SUMMARY_MAXIMUM, IDS_SUMMARY_MINIMUM};
    if (!summary.period) return host.Text(IDS_NO);
    return host.Text(kTypeIds[static_cast<std::size_t>(summary.type)]) + PeriodText(host, *summary.period);
}

std::string UnitsText(const CDataLine& line) {
    const std::string& own = line.Header().units;
    return line.Scale().units == own ? own : line.Scale().units + " {" + own + "}";
}

// The total of a rate is an amount, and is named as one.
std::string TotalText(const CDataLine& line, double sum, auto format) {
    const std::string& units = line.Scale().units;
    const auto amount = AmountPerSample(units, line.Interval());
    return amount ? format(sum * *amount) + " " + QuantityOf(units) : format(sum);
}

std::string StatisticText(const CDataLine& line, const RangeStatistics& found, Column column) {
    switch (column) {
        case Column::Max: return Number(found.maximum);
        case Column::Min: return Number(found.minimum);
        case Column::Mean: return Number(found.mean);
        default: return TotalText(line, found.total, Number);
    }
}

std::string ValueText(const CDataLine& line, Row row, double raw) {
    if (line.IsState()) return raw == 0 ? line.Info().lowLabel : line.Info().highLabel;
    return Number(line.DisplayValue(raw, row));
}

std::string WithUnits(double value, double mostWithDecimals, const char* format, const std::string& units) {
    return Sprintf(value > mostWithDecimals ? "%-12.0f %s" : format, value, units);
}

std::string RateText(const Host& host, Tenths interval) {
    for (const auto& [unit, id] :
         {std::pair<Tenths, int>{1h, IDS_RATE_HOURS}, {1min, IDS_RATE_MINUTES}, {1s, IDS_RATE_SECONDS}}) {
        if (interval % unit == Tenths{0}) return Sprintf(host.Text(id), interval / unit);
    }
    return Sprintf(host.Text(IDS_RATE_TENTHS), interval.count());
}

// The amount that one raw count stands for. The j is the French day.
std::string PulseText(const CDataLine& line) {
    const std::string& units = line.Header().units;
    const auto amount = AmountPerSample(RateLetter(units) == 'j' ? "/d" : units, line.Interval());
    if (!amount) return "";
    return WithUnits(line.Header().range / line.Info().scale * *amount, 99999, "%-5.6f %s", QuantityOf(units));
}

}  // namespace

std::string MonthName(const Host& host, int month) {
    return month >= 1 && month <= 12 ? host.Text(IDS_MONTH_FIRST + month - 1) : "???";
}

std::string DayName(const Host& host, const DateTime& date) {
    return host.Text(IDS_DAY_FIRST + DayOfWeek(date));
}

std::string RowName(const Host& host, Row row) {
    return host.Text(std::array{IDS_ROW_MAX, IDS_ROW_MIN, IDS_ROW_MEAN, IDS_ROW_STDDEV}[IndexOf(row)]);
}

std::string ColumnTitle(const Host& host, Column column) {
    return host.Text(IDS_COLUMN_FIRST + static_cast<int>(column));
}

std::string TimeAndDateText(const Host& host, const DateTime& time) {
    return Sprintf("%02d:%02d:%02d %2d %3.3s %04d", time.hour, time.minute, time.second, time.day,
                   MonthName(host, time.month), time.year);
}

std::string DateAndTimeText(const Host& host, const DateTime& time) {
    return Sprintf("%2d %3.3s %4d %02d:%02d:%02d", time.day, MonthName(host, time.month), time.year, time.hour,
                   time.minute, time.second);
}

std::string PeriodText(const Host& host, Tenths period) {
    if (period >= 24h) return Sprintf("%d %s", period / 24h, host.Text(IDS_DAYS));
    if (period >= 1h) return Sprintf("%d %s", period / 1h, host.Text(IDS_HOURS));
    return Sprintf("%d %s", period / 1min, host.Text(IDS_MINS));
}

std::string FixedText(const Host& host, const CDataLine& line, Row row, Column column) {
    const RowSettings& settings = line.Settings(row);
    switch (column) {
        case Column::SiteName: return line.Header().site;
        case Column::Measurand: return line.Header().measurand;
        case Column::Statistic: return line.IsStatistical() ? RowName(host, row) : "";
        case Column::Units: return UnitsText(line);
        case Column::File: return line.Path();
        case Column::Summary: return SummaryText(host, settings.summary);
        case Column::Locked: return settings.locked ? TimeAndDateText(host, settings.lockTime) : host.Text(IDS_NO);
        case Column::Start: return TimeAndDateText(host, line.Header().start);
        case Column::End: return TimeAndDateText(host, line.TimeOf(line.SampleCount() - 1));
        default: return "";
    }
}

bool IsOverRange(Column column) {
    return column >= Column::Max;
}

std::vector<std::string> RowTexts(const CGraphDoc& doc, const ListRow& row) {
    const Host& host = doc.Env().host;
    const CDataLine& line = *row.line;
    std::optional<RangeStatistics> found;
    if (!line.IsState() && std::ranges::any_of(doc.columns.Shown(), IsOverRange)) {
        found = GetRangeStatistics(line, row.row, line.RangeOfRow(row.row, doc.viewport.shown.time, doc.viewport.step));
    }

    std::vector<std::string> texts;
    for (const Column column : doc.columns.Shown()) {
        if (!IsOverRange(column) || line.IsState()) {
            texts.push_back(FixedText(host, line, row.row, column));
        } else {
            texts.push_back(found ? StatisticText(line, *found, column) : host.Text(IDS_NO_DATA));
        }
    }
    return texts;
}

std::optional<DateTime> PointerTime(const CGraphDoc& doc, Point point) {
    const auto [size, range] = doc.Frame();
    if (!Rect{{1, 1}, {size.width, size.height}}.Contains(point)) return std::nullopt;
    return TimeFrom(range.time.start, (range.time.span * point.x + Seconds{size.width - 1}) / size.width);
}

std::string PointerValueText(const CGraphDoc& doc, const ListRow& row, const DateTime& time) {
    const CDataLine& line = *row.line;
    const TimeRange& shown = doc.viewport.shown.time;
    const DateTime rowTime = TimeFrom(line.RangeOfRow(row.row, shown, doc.viewport.step).start, time - shown.start);
    const std::int64_t first = line.IndexAtOrAfter(rowTime) - (line.IsEventData() ? 1 : 0);
    const std::int64_t samples = std::max<std::int64_t>(shown.span / (line.Interval() * doc.Frame().size.width), 1);

    double lowest = kMissing;
    double highest = -kMissing;
    double sum = 0;
    double count = 0;
    bool hasFirst = false;
    line.WindTo(first);
    for (std::int64_t index = first; index < std::min(first + samples, line.SampleCount()); ++index) {
        const double value = line.GetValue(index, row.row).value;
        if (value == kMissing) continue;
        hasFirst = hasFirst || index == first;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
        ++count;
    }

    if (count == 0) return doc.Env().host.Text(IDS_NO_DATA);
    if (samples == 1 || !hasFirst) return ValueText(line, row.row, lowest);
    if (line.IsState()) {
        return Sprintf("%d%% %s", Truncated(sum * 100 / count / line.Info().scale + 0.5), line.Info().highLabel);
    }
    if (line.Scale().range < 0) std::swap(lowest, highest);
    return ValueText(line, row.row, lowest) + " - " + ValueText(line, row.row, highest);
}

LineInfoTexts InfoTexts(const Host& host, const CDataLine& line) {
    const DataFileHeader& header = line.Header();
    LineInfoTexts texts{.rate = RateText(host, line.Interval()),
                        .start = TimeAndDateText(host, header.start),
                        .end = TimeAndDateText(host, line.TimeOf(line.SampleCount()))};
    if (line.Info().kind == datafiles::ItemKind::DataFile) {
        texts.loggerId = Sprintf("%04d", line.Info().loggerId);
        texts.channel = std::to_string(line.Info().channel);
    }
    if (!line.IsState()) {
        const bool hasWords = header.strategy == Strategy::Frequency || header.strategy == Strategy::Count;
        texts.range = WithUnits(header.range, 999999, "%-6.4f %s", header.units);
        texts.offset = WithUnits(header.offset, 999999, "%-6.4f %s", header.units);
        texts.resolution =
            Sprintf("%-5.5f %s", double{header.range} / (hasWords ? kWordFullScale : kByteFullScale), header.units);
        texts.pulseSignificance = PulseText(line);
    }
    return texts;
}

SummariseTexts Summarise(const Host& host, const ListRow& row, const TimeRange& range) {
    const auto found = GetRangeStatistics(*row.line, row.row, range);
    if (!found) {
        const std::string none = host.Text(IDS_NO_DATA);
        return {none, none, none, none};
    }
    const auto single = [](double value) { return Number(static_cast<float>(value)); };
    const std::string units = " " + row.line->Scale().units;
    return {TotalText(*row.line, found->total, single), single(found->maximum) + units, single(found->minimum) + units,
            single(found->mean) + units};
}

Seconds SummariseStep(const CDataLine& line) {
    return std::max(std::chrono::floor<Seconds>(line.Interval()), 1s);
}

DateTime SnapToSample(const CDataLine& line, const DateTime& time) {
    const Seconds offset = time - line.Header().start;
    return TimeFrom(line.Header().start, offset - offset % SummariseStep(line));
}

}  // namespace qarv::graph
