#include "values/core/export_text.h"

#include <limits>

#include "common/base/text.h"

namespace qarv::values {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::uint64_t kLargestText = std::numeric_limits<std::int32_t>::max();

void AddIdentification(std::string& text, const ValueTable& table, const TextSource& texts) {
    const auto& info = table.Info();
    text += Sprintf("\r\n\r\n\"%s:\",\"%s\",\"%s:\",\"%04d\",\"%s:\",\"%02d\"\r\n", texts(IDS_SITE_NAME),
                    info.header.site, texts(IDS_SITE_ID), info.loggerId, texts(IDS_CHANNEL_NO), info.channel & 0xFF);
    for (int k = 0; k < 8; ++k) text += kNewLine;
    text += Sprintf("\"%s\",\"%s\",\"%s\"\r\n", texts(IDS_TIME), info.header.measurand, table.view.units.units);
}

void AddColumnLine(std::string& text, const ValueTable& table) {
    const DateTime& start = table.view.displayStart;
    text += Sprintf("%02d/%02d/%02d", start.day, start.month, start.year % 100);
    for (const Column column : table.ShownColumns()) {
        const std::string& name = table.Texts().columns[static_cast<int>(column)];
        if (column == Column::Total) {
            text += Sprintf(",\"%s (%s)\"", name, table.view.units.totalUnits);
        } else {
            text += Sprintf(",\"%s\"", name);
        }
    }
    text += kNewLine;
}

}  // namespace

std::vector<Moment> ExportRowTimes(const ValueTable& table, std::int64_t periodSeconds) {
    const ViewState& view = table.view;
    std::vector<Moment> times;
    if (table.ShowsEventRows()) {
        const EventList& events = *table.Events();
        const DateTime end = TimeFrom(view.displayStart, Seconds{periodSeconds});
        for (std::int64_t row = events.FirstRowFrom(view.eventMode, view.displayStart);; ++row) {
            const auto index = events.Index(view.eventMode, row);
            if (!index || events.TimeOf(*index) >= end) break;
            times.push_back({events.TimeOf(*index)});
        }
        return times;
    }
    const std::int64_t rows = view.rate > 0 ? periodSeconds * 10 / view.rate : 0;
    times.reserve(static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)));
    for (std::int64_t row = 0; row < rows; ++row) times.push_back(StepRows(view.Start(), view.rate, row));
    return times;
}

std::uint64_t ReservedExportSize(std::size_t columns, std::uint64_t rows) {
    return (columns * 11 + 20) * rows + 200;
}

ExportResult BuildExportText(const ValueTable& table, const ExportOptions& options, const TextSource& texts,
                             Separators separators) {
    const std::vector<Column> columns = table.ShownColumns();
    if (columns.empty()) return {.problem = ExportProblem::NoColumns};
    const ViewState& view = table.view;
    if (options.periodSeconds <= 0 || view.rate < 10) return {.problem = ExportProblem::PeriodInvalid};
    const std::uint64_t plannedRows = static_cast<std::uint64_t>(options.periodSeconds / (view.rate / 10));
    if (plannedRows > kLargestText / (columns.size() * 11 + 20)) return {.problem = ExportProblem::PeriodInvalid};

    const std::vector<Moment> times = ExportRowTimes(table, options.periodSeconds);
    ExportText result{.reservedSize = ReservedExportSize(columns.size(), times.size())};
    std::string& text = result.text;
    text.reserve(static_cast<std::size_t>(result.reservedSize));
    AddIdentification(text, table, texts);
    AddColumnLine(text, table);

    const DateTime midnight = StartOfDay(view.displayStart);
    const double baseDay = options.daysFrom1900 ? SpreadsheetDay(view.displayStart) : 0;
    const bool shifted = options.hx4 && !table.ShowsEventRows() && IsShiftedForHx4(table.Header().strategy);
    for (const Moment& moment : times) {
        const DateTime& time = moment.time;
        const Moment stamp = shifted ? StepRows(moment, view.rate, -1) : moment;
        const double seconds = static_cast<double>((stamp.time - midnight).count()) + stamp.tenths / 10.0;
        text += Sprintf("%f", seconds / 86400 + baseDay);
        for (const Column column : columns) {
            text += ',';
            if (table.ShowsEventRows()) {
                const std::int64_t row = table.Events()->FirstRowFrom(view.eventMode, time);
                text += table.EventCell(*table.Events()->Index(view.eventMode, row), column);
            } else {
                text += table.CellAt(moment, column);
            }
        }
        text += kNewLine;
    }
    LocaliseSeparators(text, separators);
    return {.text = std::move(result)};
}

}  // namespace qarv::values
