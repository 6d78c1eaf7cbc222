#include "graph/core/axis_drawing.h"

#include "common/base/text.h"
#include "graph/core/line_texts.h"
#include "graph/res/resource.h"

namespace qarv::graph {
namespace {

std::string TimeLabel(const Host& host, const DateTime& start, TimeStep step, int division) {
    const DateTime time = TimeFrom(start, step.Length() * division);
    switch (step.unit) {
        case TimeUnit::Second: return Sprintf("%02d:%02d", time.minute, time.second);
        case TimeUnit::Minute:
        case TimeUnit::Hour: return Sprintf("%02d:%02d", time.hour, time.minute);
        case TimeUnit::Day: return Sprintf("%s %2d", DayName(host, time), time.day);
        case TimeUnit::Week: return Sprintf("%2d", WeekOfYear(time));
        case TimeUnit::Month: break;
    }
    return MonthName(host, (start.month - 1 + division) % 12 + 1);
}

std::string TimeCaption(const Host& host, const DateTime& start, TimeUnit unit) {
    const std::string month = Sprintf("%s %d", MonthName(host, start.month), start.year);
    const std::string date = Sprintf("%d %s", start.day, month);
    const std::string clock = Sprintf("%02d:%02d", start.hour, start.minute);
    switch (unit) {
        case TimeUnit::Second: return Sprintf("%s %s:%02d %s", date, clock, start.second, host.Text(IDS_MIN_SEC));
        case TimeUnit::Minute:
        case TimeUnit::Hour: return Join({DayName(host, start), date, clock, host.Text(IDS_HOUR_MIN)}, " ");
        case TimeUnit::Day: return date + " " + host.Text(IDS_DAY_OF_MONTH);
        case TimeUnit::Week: return date + " " + host.Text(IDS_WEEKS);
        case TimeUnit::Month: break;
    }
    return month + " " + host.Text(IDS_MONTHS);
}

}  // namespace

void DrawGrid(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot) {
    const auto [width, height] = plot.size;
    for (int i = 0; i <= doc.viewport.timeDivisions; ++i) {
        const int x = PartOf(width, i, doc.viewport.timeDivisions);
        canvas.Line({x, -doc.page.lineHeight / 2}, {x, 0});
        canvas.GridLine({x, 0}, {x, height});
    }
    for (int i = 0; i <= doc.viewport.yDivisions; ++i) {
        const int y = PartOf(height, i, doc.viewport.yDivisions);
        canvas.Line({-doc.page.charWidth / 2, y}, {0, y});
        canvas.GridLine({0, y}, {width, y});
    }
    canvas.Line({0, 0}, {width + 1, 0});
    canvas.Line({0, 0}, {0, height + 1});
}

void DrawYLabels(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot) {
    const int charWidth = doc.page.charWidth;
    for (const Axis axis : kAxes) {
        const CDataLine* line = doc.Axes()[axis];
        if (!line || !(plot.hasYLabels || line->IsState())) continue;
        const int x = axis == kLeft ? -charWidth : plot.size.width + charWidth;
        for (const auto& [text, fraction] : YLabels(*line, doc.viewport.shown.values[axis], doc.viewport.yDivisions)) {
            canvas.Write({x, Truncated(fraction * plot.size.height) - charWidth / 2}, text,
                         axis == kLeft ? Anchor::BaselineRight : Anchor::BaselineLeft);
        }
        if (!plot.hasYLabels) continue;
        const int top = plot.size.height + doc.page.lineHeight * 3 / 2;
        canvas.Write({axis == kLeft ? 0 : plot.size.width - 6 * charWidth, top}, line->Scale().units);
    }
}

void DrawTimeLabels(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot) {
    if (!plot.hasTimeLabels) return;
    const Viewport& viewport = doc.viewport;
    const DateTime& start = viewport.shown.time.start;
    const int divisions = viewport.timeDivisions;

    // A clock time names a tick; a day, week or month names the division after it.
    const bool namesDivisions = viewport.step.unit >= TimeUnit::Day;
    const int shift = namesDivisions ? plot.size.width / divisions / 2 : 0;
    for (int i = 0; i < divisions + (namesDivisions ? 0 : 1); ++i) {
        canvas.Write({PartOf(plot.size.width, i, divisions) + shift, -doc.page.lineHeight / 2},
                     TimeLabel(doc.Env().host, start, viewport.step, i), Anchor::TopCentre);
    }
    canvas.Write({0, -doc.page.lineHeight * 3 / 2}, TimeCaption(doc.Env().host, start, viewport.step.unit));
}

}  // namespace qarv::graph
