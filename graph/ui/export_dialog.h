// Line, Export: asks how and where to, and writes the line's samples to a file or to the clipboard.
#pragma once

#include "graph/core/data_line.h"
#include "graph/ui/graph_app.h"

namespace qarv::graph {

void ExportLine(HWND owner, const CGraphApp& app, const CDataLine& line, const TimeRange& range);

}  // namespace qarv::graph
