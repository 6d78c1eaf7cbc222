// The grid of a graph and the labels of its axes.
#pragma once

#include "graph/core/graph_doc.h"

namespace qarv::graph {

void DrawGrid(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot);
void DrawYLabels(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot);
void DrawTimeLabels(const PlotCanvas& canvas, const CGraphDoc& doc, const PlotArea& plot);

}  // namespace qarv::graph
