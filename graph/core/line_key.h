// The line list as a table on paper, where it is the key of the graph.
#pragma once

#include "graph/core/graph_doc.h"

namespace qarv::graph {

class LineKey {
public:
    // Measures the texts on the canvas, and leaves its text height changed.
    LineKey(const CGraphDoc& doc, Canvas& canvas);

    // In logical units.
    [[nodiscard]] Size MeasureKey() const;
    void DrawKey(const PlotCanvas& canvas, Point topLeft) const;

private:
    struct KeyColumn {
        std::vector<std::string> cells;  // The title first.
        int width = 0;
    };

    std::vector<KeyColumn> columns_;
    std::vector<Pen> pens_;
    int rowHeight_;
    int indent_ = 0;
};

}  // namespace qarv::graph
