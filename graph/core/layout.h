// Fits a graph to its page: the margins, the number of divisions, and ranges rounded to them.
#pragma once

#include "graph/core/viewport.h"

namespace qarv::graph {

// Logical units to a pixel of the screen. Text keeps its logical size, so more units mean smaller text and more
// divisions.
inline constexpr float kLowResolution = 1.0f;
inline constexpr float kMediumResolution = 1.4f;
inline constexpr float kHighResolution = 2.0f;

// The graph pane. Printers and embedded pictures show the same page, scaled.
struct Page {
    Size pixels{500, 300};
    float resolution = kLowResolution;
    int lineHeight = 16;
    int charWidth = 7;

    [[nodiscard]] Size LogicalSize() const;
    // Two characters wide and six lines high. A smaller pane paints and prints nothing, and starts no zoom; a page
    // that is big enough but cramped gives up its value labels, and then its time labels.
    [[nodiscard]] bool IsBigEnough() const;
    [[nodiscard]] bool HasResolution(float other) const { return std::abs(resolution - other) <= 0.05f; }
};

// In logical units.
struct PlotArea {
    Point margin;  // To the left of the plot and below it.
    Size size;
    bool hasYLabels = true;
    bool hasTimeLabels = true;
};

struct AxisLabel {
    std::string text;
    double fraction = 0;  // Of the plot's height.
};

// One for each grid line; for a state, the names of its two values.
[[nodiscard]] std::vector<AxisLabel> YLabels(const CDataLine& line, const ValueRange& values, int divisions);

// Rounds the axes that are marked as changed, and clears the marks. None when the page has no room for a plot.
[[nodiscard]] std::optional<PlotArea> LayOut(Viewport& viewport, const Page& page, const AxisLines& lines);

// From the plot to the pixels of the pane.
[[nodiscard]] Mapping ScreenMapping(const Page& page, const PlotArea& plot);

}  // namespace qarv::graph
