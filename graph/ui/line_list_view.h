// The upper pane: a row for each statistic of each line, which is the graph's key and where a line is chosen.
#pragma once

#include <map>

#include "graph/ui/workspace.h"
#include "win/list_view.h"
#include "win/splitter.h"

namespace qarv::graph {

class CLineListView : win::Pinned {
public:
    explicit CLineListView(const Workspace& workspace) : doc_(workspace.doc), views_(workspace.views) {}

    [[nodiscard]] bool Create(win::Splitter& splitter, int id);
    [[nodiscard]] win::MessageTarget& Window() { return control_; }

    // Also fits the pane to the rows, when their number has changed.
    void Refill();
    void UpdateStatisticColumns();
    void FillPointerValues(const DateTime& time);

    // The row with the focus, or the only one.
    [[nodiscard]] std::optional<ListRow> SelectedRow() const;

    // The line of that row, or the only line, however many rows it has.
    [[nodiscard]] std::shared_ptr<CDataLine> SelectedOrOnlyLine() const;

private:
    void RebuildColumns();
    void AddRow(const ListRow& row);
    void SetCell(int row, Column column, const std::string& text);
    // The width that shows the text whole, heading or cell.
    [[nodiscard]] int NeededWidth(const std::string& text) const;
    void FitPane() const;
    void OnContextMenu(const win::Message& message);

    CGraphDoc& doc_;
    DocumentViews& views_;
    win::Splitter* splitter_ = nullptr;
    win::OwnedImageList legends_;
    win::Subclass control_;
    win::ListView list_;
    std::vector<ListRow> rows_;
    std::vector<Column> columns_;
    std::map<Column, int> ownWidths_;  // As last set here: a column of another width was sized by the user.
};

}  // namespace qarv::graph
