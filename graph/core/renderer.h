// Draws a whole graph: in its pane, on paper, or as the picture that another program's document shows.
#pragma once

#include <functional>

#include "graph/core/graph_doc.h"

namespace qarv::graph {

// Each lays the graph out first, and draws nothing where the page has no room for a plot.

void DrawOnScreen(CGraphDoc& doc, Canvas& canvas);

// With titles and key, as large as fits the paper.
void DrawOnPaper(CGraphDoc& doc, Canvas& canvas, Size paper);

// With titles and key. It first tells the size that it will draw, for the container to stretch.
void DrawAsPicture(CGraphDoc& doc, Canvas& canvas, const std::function<void(Size)>& setExtent);

}  // namespace qarv::graph
