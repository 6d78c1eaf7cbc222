#include "graph/core/layout.h"

#include "common/base/text.h"

namespace qarv::graph {
namespace {

constexpr int kCharsPerTimeDivision = 8;
constexpr int kLinesPerYDivision = 2;
constexpr int kMostDecimals = 4;
constexpr float kMostRangesPerAxis = 10;

std::string FormatLabel(double value, int decimals) {
    std::string text = Sprintf("%G", std::abs(value) < 0.00001 ? 0 : value);
    if (decimals == 0 || text.find('E') != text.npos) return text;
    if (text.find('.') == text.npos) text += '.';
    text.resize(std::max(text.size(), text.find('.') + 1 + static_cast<std::size_t>(decimals)), '0');
    return text;
}

// However far the user zooms out, a line stays more than a hair on the axis. A state axis is left out: it spans a range
// for each Y division, with its two states on the first two grid lines, so with more than ten divisions the cap would
// mark it and the time axis as changed at every paint, and each paint would undo the Divisions commands.
void CapAxes(Viewport& viewport, const AxisLines& lines) {
    for (const Axis axis : kAxes) {
        if (!lines[axis] || lines[axis]->IsState()) continue;
        ValueRange& values = viewport.shown.values[axis];
        const float most = std::abs(kMostRangesPerAxis * lines[axis]->Scale().range);
        if (values.Height() <= most) continue;
        values.top = values.bottom + most;
        viewport.changed.values[axis] = viewport.changed.time = true;
    }
}

// Puts the two states on the first and the second grid line.
ValueRange StateAxis(const DataFileHeader& header, int divisions) {
    return {header.offset - header.range, static_cast<float>(divisions - 1) * header.range + header.offset};
}

void ComputeYDivisions(Viewport& viewport, int plotHeight, const Page& page, const AxisLines& lines) {
    if (viewport.changed.values[kLeft] || viewport.changed.values[kRight]) {
        viewport.yDivisions = plotHeight / kLinesPerYDivision / page.lineHeight;
    }
    viewport.yDivisions = std::max(viewport.yDivisions, 1);
    for (const Axis axis : kAxes) {
        if (!lines[axis] || !viewport.changed.values[axis]) continue;
        ValueRange& values = viewport.shown.values[axis];
        values = lines[axis]->IsState() ? StateAxis(lines[axis]->Header(), viewport.yDivisions)
                                        : RoundValues(values, viewport.yDivisions);
    }
}

void ComputeTimeDivisions(Viewport& viewport, int plotWidth, const Page& page) {
    if (viewport.changed.time) viewport.timeDivisions = plotWidth / kCharsPerTimeDivision / page.charWidth;
    viewport.timeDivisions = std::max(viewport.timeDivisions, 1);
    TimeRange& time = viewport.shown.time;
    if (viewport.changed.time) viewport.step = TimeStepFor(time.span / viewport.timeDivisions);
    time = {AlignTime(time.start, viewport.step),
            std::min(viewport.step.Length() * viewport.timeDivisions, kLongestSpan)};
}

int SideMargin(const Viewport& viewport, const Page& page, const AxisLines& lines, Axis axis) {
    if (!lines[axis]) return 3 * page.charWidth;
    std::size_t longest = 0;
    for (const AxisLabel& label : YLabels(*lines[axis], viewport.shown.values[axis], viewport.yDivisions)) {
        longest = std::max(longest, label.text.size());
    }
    return static_cast<int>(longest) * page.charWidth + page.charWidth * 5 / 2;
}

}  // namespace

Size Page::LogicalSize() const {
    return {Truncated(static_cast<float>(pixels.width) * resolution),
            Truncated(static_cast<float>(pixels.height) * resolution)};
}

bool Page::IsBigEnough() const {
    return LogicalSize().width >= 2 * charWidth && LogicalSize().height >= 6 * lineHeight;
}

std::vector<AxisLabel> YLabels(const CDataLine& line, const ValueRange& values, int divisions) {
    std::vector<AxisLabel> labels;
    if (line.IsState()) {
        labels = {{line.Info().lowLabel, values.FractionOf(line.DisplayValue(0, Row::Mean))},
                  {line.Info().highLabel, values.FractionOf(line.DisplayValue(line.Info().scale, Row::Mean))}};
        std::erase_if(labels, [](const AxisLabel& label) { return !(label.fraction >= 0 && label.fraction < 1.001); });
        return labels;
    }
    const double step = values.Height() / divisions;
    const int decimals = std::clamp(Truncated(std::ceil(-(std::log10(std::abs(step)) + 0.1))), 0, kMostDecimals);
    for (int i = 0; i <= divisions; ++i) {
        labels.push_back({FormatLabel(values.bottom + step * i, decimals), static_cast<double>(i) / divisions});
    }
    return labels;
}

std::optional<PlotArea> LayOut(Viewport& viewport, const Page& page, const AxisLines& lines) {
    if (!page.IsBigEnough()) return std::nullopt;
    const auto [width, height] = page.LogicalSize();
    const int top = page.lineHeight * 3 / 2;
    int bottom = page.lineHeight * 3;
    const int plotHeight = height - top - bottom;

    CapAxes(viewport, lines);
    ComputeYDivisions(viewport, plotHeight, page, lines);
    int left = SideMargin(viewport, page, lines, kLeft);
    const int right = SideMargin(viewport, page, lines, kRight);

    // A cramped page gives up its value labels, and then its time labels.
    PlotArea plot;
    const auto isNarrow = [&, pageWidth = width] { return (pageWidth - left - right) * 5 < pageWidth * 3; };
    if (plotHeight < bottom || isNarrow()) {
        left = 3 * page.charWidth;
        plot.hasYLabels = false;
    }
    if (isNarrow() || plotHeight * 5 / 2 < bottom) {
        bottom = page.lineHeight * 3 / 4;
        if (!plot.hasYLabels) left = page.charWidth;
        plot.hasTimeLabels = false;
    }
    plot.margin = {left, bottom};
    plot.size = {width - left - right, height - top - bottom};
    if (plot.size.width <= 0) return std::nullopt;

    ComputeTimeDivisions(viewport, plot.size.width, page);
    viewport.changed = ChangedMarks::None();
    return plot;
}

Mapping ScreenMapping(const Page& page, const PlotArea& plot) {
    const Mapping fromCorner{{0, page.pixels.height}, 1.0 / page.resolution};
    return {fromCorner.ToDevice(plot.margin), fromCorner.scale};
}

}  // namespace qarv::graph
