// What the parts of Graph's window share: the program, the document, and a way to have the other parts follow a change.
#pragma once

#include "graph/core/graph_doc.h"
#include "graph/ui/graph_app.h"

namespace qarv::graph {

class DocumentViews {
public:
    virtual ~DocumentViews() = default;

    [[nodiscard]] virtual win::WindowRef Frame() const = 0;

    // The graph has changed, and is drawn again; its lines or columns have too; its title has too.
    virtual void Redraw() = 0;
    virtual void MarkModified() = 0;  // Without drawing it again.
    virtual void RefillLineList() = 0;
    virtual void ShowNewGraph() = 0;

    // Tells other programs.
    virtual void NotifyGraphChanged() = 0;

    // The graph pane has laid the graph out and drawn it; the pointer is at a point of its plot.
    virtual void OnGraphDrawn() = 0;
    virtual void ShowPointerReadout(Point point) = 0;

    virtual void UseEmbeddedMenu() = 0;

    // Ends the program without a question, once any dialog has been cancelled.
    virtual void ShutDown() = 0;
};

struct Workspace {
    CGraphApp& app;
    CGraphDoc& doc;
    DocumentViews& views;
};

}  // namespace qarv::graph
