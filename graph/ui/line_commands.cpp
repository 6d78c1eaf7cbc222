#include "graph/ui/line_commands.h"

#include "common/base/path.h"
#include "common/suite/chooser_client.h"
#include "common/suite/programs.h"
#include "graph/res/resource.h"
#include "graph/ui/columns_dialog.h"
#include "graph/ui/export_dialog.h"
#include "graph/ui/line_settings_sheet.h"
#include "graph/ui/summarise_dialog.h"

namespace qarv::graph {

using win::CommandState;

LineCommands::LineCommands(const Workspace& workspace, const CLineListView& list)
    : app_(workspace.app), doc_(workspace.doc), views_(workspace.views), list_(list) {
    Add(ID_ADD_LINE, [this] { ChooseFiles(); });
    Add(ID_DEFINE_COLUMNS, [this] { DefineColumns(); });
    const auto addInfoColumn = [this] {
        doc_.columns.Add(Column::ValueAtPointer);
        views_.RefillLineList();
    };
    Add(ID_ADD_INFO_COLUMN, addInfoColumn, [this] { return CommandState{!doc_.columns.Has(Column::ValueAtPointer)}; });

    AddRowCommand(ID_LINE_SETTINGS, &LineCommands::EditSettings);
    AddRowCommand(ID_DUPLICATE_LINE, &LineCommands::Duplicate);
    AddRowCommand(ID_REMOVE_LINE, &LineCommands::Remove);
    AddRowCommand(ID_VALUES, &LineCommands::ShowValues);
    AddRowCommand(ID_EXPORT, &LineCommands::Export);
    AddRowCommand(ID_HIDE_LINE, &LineCommands::ToggleHidden,
                  [](const CDataLine& line) { return CommandState{.checked = line.IsHidden()}; });
    AddRowCommand(ID_SUMMARISE, &LineCommands::Summarise,
                  [](const CDataLine& line) { return CommandState{.enabled = !line.IsState()}; });

    AddStatisticCommand(ID_ADD_MAX, Row::Maximum);
    AddStatisticCommand(ID_ADD_MIN, Row::Minimum);
    AddStatisticCommand(ID_ADD_MEAN, Row::Mean);
    AddStatisticCommand(ID_ADD_STDDEV, Row::Deviation);
}

void LineCommands::AddFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) doc_.AddLineFromFile(path);
    FinishChange();
}

void LineCommands::AddRowCommand(int id, RowAction action, std::function<CommandState(const CDataLine&)> state) {
    const auto stateOfSelection = [this, state = std::move(state)] {
        const auto row = list_.SelectedRow();
        return row && state ? state(*row->line) : CommandState{.enabled = row.has_value()};
    };
    Add(
        id, [this, action] { (this->*action)(list_.SelectedRow().value()); }, stateOfSelection);
}

void LineCommands::AddStatisticCommand(int id, Row row) {
    const auto show = [this, row] {
        list_.SelectedOrOnlyLine()->Styles()[row].shown = true;
        views_.RefillLineList();
    };
    Add(id, show, [this, row] {
        const auto line = list_.SelectedOrOnlyLine();
        return CommandState{.enabled = line && line->IsStatistical() && !line->Styles()[row].shown};
    });
}

void LineCommands::ChooseFiles() {
    const auto paths = suite::SelectDataFiles({.owner = views_.Frame(), .severalFiles = true});
    if (!paths || paths->empty()) return;
    app_.SetCurrentDataFolder(FolderOf(paths->back()));
    AddFiles(*paths);
}

void LineCommands::DefineColumns() {
    Columns columns = doc_.columns;
    const int result = CColumnsDlg(app_, columns).RunModal(views_.Frame());
    if (result != IDOK && result != IDC_SAVE_AS_DEFAULTS) return;
    doc_.columns = columns;
    if (result == IDC_SAVE_AS_DEFAULTS) CGraphApp::SaveDefaultColumns(columns);
    FinishChange();
}

void LineCommands::EditSettings(const ListRow& row) {
    if (const auto settings = AskLineSettings(views_.Frame(), doc_, row)) {
        ApplySettings(doc_, row, *settings);
        views_.RefillLineList();
    }
    views_.NotifyGraphChanged();
}

void LineCommands::Duplicate(const ListRow& row) {
    if (doc_.Duplicate(*row.line)) views_.RefillLineList();
}

void LineCommands::ToggleHidden(const ListRow& row) {
    row.line->SetHidden(!row.line->IsHidden());
    views_.RefillLineList();
}

void LineCommands::Remove(const ListRow& row) {
    doc_.RemoveStatisticRow(row);
    FinishChange();
}

void LineCommands::ShowValues(const ListRow& row) {
    suite::Start(suite::Program::Values, ValuesArguments(doc_.viewport.shown.time.start, row.line->Path()));
}

void LineCommands::Export(const ListRow& row) {
    ExportLine(views_.Frame(), app_, *row.line, doc_.viewport.shown.time);
}

void LineCommands::Summarise(const ListRow& row) {
    CPulseTotalisation(app_, row, doc_.viewport.shown.time).RunModal(views_.Frame());
}

void LineCommands::FinishChange() {
    views_.RefillLineList();
    views_.NotifyGraphChanged();
}

}  // namespace qarv::graph
