// The commands of the Line menu.
#pragma once

#include "graph/ui/line_list_view.h"
#include "win/commands.h"

namespace qarv::graph {

class LineCommands : public win::CommandTable, win::Pinned {
public:
    LineCommands(const Workspace& workspace, const CLineListView& list);

    // Also brings the earlier copies of each.
    void AddFiles(const std::vector<std::string>& paths);

private:
    using RowAction = void (LineCommands::*)(const ListRow&);

    void AddRowCommand(int id, RowAction action, std::function<win::CommandState(const CDataLine&)> state = nullptr);
    void AddStatisticCommand(int id, Row row);

    void ChooseFiles();
    void DefineColumns();
    void EditSettings(const ListRow& row);
    void Duplicate(const ListRow& row);
    void ToggleHidden(const ListRow& row);
    void Remove(const ListRow& row);
    void ShowValues(const ListRow& row);
    void Export(const ListRow& row);
    void Summarise(const ListRow& row);

    void FinishChange();

    CGraphApp& app_;
    CGraphDoc& doc_;
    DocumentViews& views_;
    const CLineListView& list_;
};

}  // namespace qarv::graph
