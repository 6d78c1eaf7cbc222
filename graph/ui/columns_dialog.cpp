#include "graph/ui/columns_dialog.h"

#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "win/controls.h"

namespace qarv::graph {

CColumnsDlg::CColumnsDlg(const Host& host, Columns& columns) : Dialog(IDD_COLUMNS), host_(host), columns_(columns) {
    OnClick(IDC_ADD, [this] {
        for (const Column column : SelectedIn(IDC_AVAILABLE_COLUMNS)) columns_.Add(column);
        FillLists({});
    });
    OnClick(IDC_REMOVE, [this] {
        for (const Column column : SelectedIn(IDC_SHOWN_COLUMNS)) columns_.Remove(column);
        FillLists({});
    });
    OnClick(IDC_MOVE_UP, [this] { Move(&Columns::MoveUp); });
    OnClick(IDC_MOVE_DOWN, [this] { Move(&Columns::MoveDown); });
    OnClick(IDC_SAVE_AS_DEFAULTS, [this] { Close(IDC_SAVE_AS_DEFAULTS); });
}

void CColumnsDlg::FillLists(std::span<const Column> selected) const {
    for (const int id : {IDC_AVAILABLE_COLUMNS, IDC_SHOWN_COLUMNS}) {
        const auto list = Item<win::ListBox>(id);
        list.Clear();
        for (const Column column : EntriesOf(id)) {
            const int entry = list.Add(ColumnTitle(host_, column));
            if (std::ranges::count(selected, column) > 0) list.Send(LB_SETSEL, TRUE, entry);
        }
    }
}

std::vector<Column> CColumnsDlg::SelectedIn(int listId) const {
    std::vector<Column> selected;
    for (int entry = 0; const Column column : EntriesOf(listId)) {
        if (Item(listId).Send(LB_GETSEL, entry++) > 0) selected.push_back(column);
    }
    return selected;
}

std::vector<Column> CColumnsDlg::EntriesOf(int listId) const {
    return listId == IDC_SHOWN_COLUMNS ? columns_.Chosen() : columns_.Available();
}

void CColumnsDlg::Move(void (Columns::*move)(std::span<const Column>)) {
    const std::vector<Column> selected = SelectedIn(IDC_SHOWN_COLUMNS);
    (columns_.*move)(selected);
    FillLists(selected);
}

}  // namespace qarv::graph
