// A modal dialog with tabs, each showing a page that is a dialog of its own.
#pragma once

#include "win/dialog.h"

namespace qarv::win {

// Its template has PAGE_STYLE, and its caption names the tab. The controls are read when the user leaves the page or
// confirms the sheet, so a page that was never shown leaves its variables as they were.
class PropertyPage : public Dialog {
public:
    using Dialog::Dialog;

    // False keeps the user on the page.
    [[nodiscard]] virtual bool Leave() { return ReadControls(); }

private:
    void OnOk() final { Root().Send(WM_COMMAND, IDOK); }
    void OnCancel() final { Root().Send(WM_COMMAND, IDCANCEL); }
};

class PropertySheet : Dialog {
public:
    explicit PropertySheet(std::string caption);

    // The page must outlive the run.
    void AddPage(PropertyPage& page) { pages_.push_back(&page); }

    // A third button, which confirms the sheet as OK does but ends it with its own id.
    void AddButton(int id, std::string text);

    // IDOK, IDCANCEL or the third button's id.
    int Run(HWND owner);

private:
    void OnCreate() override;
    void OnInit() override;
    void OnOk() override { Confirm(IDOK); }
    void OnCancel() override { result_ = IDCANCEL; }

    [[nodiscard]] SIZE CreatePages();
    void ArrangeAround(SIZE page);
    void Confirm(int result);
    void TurnTo(std::size_t page);
    bool TakeTabKey(const MSG& message);

    std::string caption_;
    std::vector<PropertyPage*> pages_;
    std::size_t current_ = 0;
    int thirdId_ = 0;
    std::string thirdText_;
    std::optional<int> result_;
};

}  // namespace qarv::win
