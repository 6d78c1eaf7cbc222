// Line, Define Columns: which columns the line list shows, and in what order.
#pragma once

#include "graph/core/columns.h"
#include "graph/core/environment.h"
#include "win/dialog.h"

namespace qarv::graph {

// Ends with IDOK, IDC_SAVE_AS_DEFAULTS or IDCANCEL. The columns change as the user works, so give it a copy.
class CColumnsDlg : public win::Dialog {
public:
    CColumnsDlg(const Host& host, Columns& columns);

private:
    void OnCreate() override { FillLists({}); }

    void FillLists(std::span<const Column> selected) const;
    [[nodiscard]] std::vector<Column> SelectedIn(int listId) const;
    [[nodiscard]] std::vector<Column> EntriesOf(int listId) const;
    void Move(void (Columns::*move)(std::span<const Column>));

    const Host& host_;
    Columns& columns_;
};

}  // namespace qarv::graph
