// Turns the samples of a line into polylines, with about two points for each pixel column.
#pragma once

#include "graph/core/data_line.h"

namespace qarv::graph {

// Where and over what range a line is to be drawn.
struct LineDrawBlock {
    PlotCanvas canvas;
    Size size;  // In the canvas's units, each of which is a pixel column or row.
    TimeRange time;
    TimeStep step;  // To which lock times are aligned.
    ValueRange values;
};

// Draws every shown row, unless the line is hidden.
void DrawLine(const CDataLine& line, const LineDrawBlock& block);

}  // namespace qarv::graph
