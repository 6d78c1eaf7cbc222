// "Paste Logger Tables": the tables of the image on the clipboard, of which the user chooses those to paste.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "configeditor/core/paste_plan.h"
#include "win/dialog.h"

namespace qarv::config {

class PasteDialog final : public win::Dialog {
public:
    // One line per table of the clipboard's image; `paste` gets the selected ones, in list order.
    PasteDialog(std::string description, std::vector<std::string> lines, std::vector<PanelTable> tables,
                std::function<void(const std::vector<PanelTable>&)> paste);

protected:
    void OnInit() override;
    void OnOk() override;
    void OnCancel() override { Close(0); }

private:
    std::string description_;
    std::vector<std::string> lines_;
    std::vector<PanelTable> tables_;
    std::function<void(const std::vector<PanelTable>&)> paste_;
};

}  // namespace qarv::config
