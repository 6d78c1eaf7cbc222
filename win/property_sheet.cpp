#include "win/property_sheet.h"

#include <uxtheme.h>

#include <algorithm>
#include <utility>

#include "win/controls.h"
#include "win/message_loop.h"
#include "win/res/win_ids.h"
#include "win/screen.h"

namespace qarv::win {

PropertySheet::PropertySheet(std::string caption) : Dialog(IDD_SHEET), caption_(std::move(caption)) {
    OnNotify(IDC_SHEET_TABS, TCN_SELCHANGE, [this] { TurnTo(Item<TabControl>(IDC_SHEET_TABS).Selection()); });

    // Help is the page's, also while a tab or a button has the focus. A page without any passes it back up.
    On(WM_HELP, [this, asking = false](const Message& message) mutable {
        if (!std::exchange(asking, true)) pages_[current_]->Send(WM_HELP, 0, message.lParam);
        asking = false;
        return TRUE;
    });
}

void PropertySheet::AddButton(int id, std::string text) {
    thirdId_ = id;
    thirdText_ = std::move(text);
    OnClick(id, [this, id] { Confirm(id); });
}

// The loop is our own, because the system's would take Ctrl+Tab for Tab.
int PropertySheet::Run(HWND owner) {
    const WindowRef root = GetAncestor(owner, GA_ROOT);
    if (pages_.empty() || !Create(root)) return IDCANCEL;
    root.Enable(false);
    Show();
    RunMessagesUntil([this] { return result_ || !Exists(); }, {.filter = [this](MSG& m) { return TakeTabKey(m); }});
    root.Enable();
    Close(IDCANCEL);
    return result_.value_or(IDCANCEL);
}

void PropertySheet::OnCreate() {
    SetText(caption_);
    ArrangeAround(CreatePages());
    CenterOverOwner();

    const WindowRef third = Item(IDC_SHEET_THIRD);
    third.SetText(thirdText_);
    if (thirdId_ != 0) SetWindowLongA(third, GWL_ID, thirdId_);
}

void PropertySheet::OnInit() {
    pages_.front()->Show();
}

SIZE PropertySheet::CreatePages() {
    const auto tabs = Item<TabControl>(IDC_SHEET_TABS);
    SIZE largest{};
    for (PropertyPage* page : pages_) {
        if (!page->Create(handle_)) continue;
        const RECT client = page->ClientBounds();
        largest = {std::max(largest.cx, client.right), std::max(largest.cy, client.bottom)};
        tabs.Add(page->Text());
        SetWindowLongA(*page, GWL_STYLE, static_cast<LONG>(page->Style() & ~WS_CAPTION));
        EnableThemeDialogTexture(*page, ETDT_ENABLETAB);

        // In front of the tabs, so that they do not paint over it.
        SetWindowPos(*page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    // From the page, Tab goes to the buttons and then to the tabs.
    SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return largest;
}

void PropertySheet::ArrangeAround(SIZE page) {
    const auto tabs = Item<TabControl>(IDC_SHEET_TABS);
    const int wider = page.cx - Width(tabs.PageBounds());
    const int taller = page.cy - Height(tabs.PageBounds());
    for (const WindowRef window : {WindowRef(handle_), WindowRef(tabs)}) {
        const RECT bounds = window.Bounds();
        window.SetBounds({bounds.left, bounds.top, bounds.right + wider, bounds.bottom + taller});
    }
    for (const PropertyPage* each : pages_) each->SetBounds(tabs.PageBounds());

    const int unused = thirdId_ != 0 ? 0 : Item(IDC_SHEET_THIRD).Bounds().left - Item(IDCANCEL).Bounds().left;
    for (const int id : {IDOK, IDCANCEL, IDC_SHEET_THIRD}) {
        RECT bounds = Item(id).Bounds();
        OffsetRect(&bounds, wider + unused, taller);
        Item(id).SetBounds(bounds);
    }
    Item(IDC_SHEET_THIRD).Show(thirdId_ != 0);
}

void PropertySheet::Confirm(int result) {
    if (pages_[current_]->Leave()) result_ = result;
}

void PropertySheet::TurnTo(std::size_t page) {
    const auto tabs = Item<TabControl>(IDC_SHEET_TABS);
    if (page != current_ && pages_[current_]->Leave()) {
        if (IsChild(*pages_[current_], GetFocus())) tabs.Focus();
        pages_[page]->Show();
        pages_[std::exchange(current_, page)]->Show(false);
    }
    tabs.Select(static_cast<int>(current_));
}

bool PropertySheet::TakeTabKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0) return false;
    TurnTo((current_ + (GetKeyState(VK_SHIFT) < 0 ? pages_.size() - 1 : 1)) % pages_.size());
    return true;
}

}  // namespace qarv::win
