#include "configeditor/ui/paste_dialog.h"

#include "configeditor/res/ids.h"
#include "win/controls.h"

namespace qarv::config {

PasteDialog::PasteDialog(std::string description, std::vector<std::string> lines, std::vector<PanelTable> tables,
                         std::function<void(const std::vector<PanelTable>&)> paste)
    : Dialog(IDD_PASTE),
      description_(std::move(description)),
      lines_(std::move(lines)),
      tables_(std::move(tables)),
      paste_(std::move(paste)) {
    OnClick(IDC_SELECT_ALL, [this] { Item(IDC_PASTE_TABLES).Send(LB_SETSEL, TRUE, -1); });
    OnClick(IDC_PASTE, [this] { OnOk(); });
    OnClick(IDC_PASTE_CANCEL, [this] { Close(0); });
}

void PasteDialog::OnInit() {
    Item(IDC_PASTE_DESCRIPTION).SetText(description_);
    Item<win::ListBox>(IDC_PASTE_TABLES).SetEntries(lines_);
}

void PasteDialog::OnOk() {
    const win::ListBox list = Item<win::ListBox>(IDC_PASTE_TABLES);
    std::vector<PanelTable> selected;
    for (int line = 0; line < list.Count(); ++line)
        if (list.Send(LB_GETSEL, line) > 0) selected.push_back(tables_.at(static_cast<std::size_t>(line)));
    paste_(selected);
    Close(1);
}

}  // namespace qarv::config
