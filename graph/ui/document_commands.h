// The commands that change how the graph is divided, sized and titled, whichever pane has the focus.
#pragma once

#include "graph/ui/workspace.h"
#include "win/commands.h"

namespace qarv::graph {

class DocumentCommands : public win::CommandTable, win::Pinned {
public:
    explicit DocumentCommands(const Workspace& workspace);

private:
    void AddDivisionCommand(int id, std::function<void(Viewport&)> change);
    void AddZoomAxesCommand(int id, ZoomAxes axes);
    void AddResolutionCommand(int id, float resolution);
    void SetTitle();
    void EditStartupSettings();
    void RefreshDataFiles();

    CGraphDoc& doc_;
    DocumentViews& views_;
};

}  // namespace qarv::graph
