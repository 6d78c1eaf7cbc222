// Graph's one window: its menu and bars, the line list above the graph, and its part in the suite's commands.
#pragma once

#include <set>

#include "graph/res/resource.h"
#include "graph/ui/document_commands.h"
#include "graph/ui/graph_files.h"
#include "graph/ui/graph_view.h"
#include "graph/ui/line_commands.h"
#include "graph/ui/print_preview.h"
#include "win/docking_bar.h"
#include "win/status_bar.h"

namespace qarv::graph {

class CMainFrame final : public win::Window, DocumentViews {
public:
    CMainFrame(CGraphApp& app, CGraphDoc& doc);

    // The window starts hidden, with an empty graph.
    [[nodiscard]] bool Create();
    [[nodiscard]] GraphFiles& Files() { return files_; }
    int RunMessageLoop();

    void Redraw() override;
    void MarkModified() override;
    void NotifyGraphChanged() override;

private:
    void AddCommands();
    void AddHandlers();
    [[nodiscard]] bool CreateBars();
    [[nodiscard]] bool CreatePanes();
    [[nodiscard]] win::CommandChain Chain() const;
    void Arrange();
    void UseMenu(int id);
    void ShowCaption() const;
    void OpenPreview();
    void ClosePreview();
    [[nodiscard]] bool IsPreviewing() const { return menuInPreview_ != nullptr; }

    LRESULT OnSuiteCommand(const win::Message& message);
    [[nodiscard]] bool TakeKey(MSG& message) const;
    void OnIdle();
    void ReloadChangedData();

    // DocumentViews
    win::WindowRef Frame() const override { return Handle(); }
    void RefillLineList() override;
    void ShowNewGraph() override;
    void OnGraphDrawn() override { lineList_.UpdateStatisticColumns(); }
    void ShowPointerReadout(Point point) override;
    void UseEmbeddedMenu() override { UseMenu(IDR_EMBEDDED); }
    void ShutDown() override;

    Workspace workspace_;
    CGraphDoc& doc_;
    win::DockingBar toolbar_;
    win::StatusBar statusBar_;
    win::Splitter splitter_{win::Splitter::Split::Rows};
    CLineListView lineList_{workspace_};
    CGraphView graphPane_{workspace_};
    PrintPreview preview_;
    GraphFiles files_{workspace_};
    LineCommands lineCommands_{workspace_, lineList_};
    DocumentCommands documentCommands_{workspace_};
    win::CommandTable commands_;

    HACCEL keys_ = nullptr;
    win::WindowRef activePane_;
    win::OwnedMenu menuInPreview_;  // The frame has none meanwhile.
    bool hadToolbar_ = true;
    std::set<std::uint32_t> dataChanges_;  // They wait while a dialog or a drag may be using a line.
};

}  // namespace qarv::graph
