#include "tests/rig/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "common/base/text.h"
#include "tests/rig/desktop.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/wait.h"
#include "win/controls.h"
#include "win/list_view.h"
#include "win/screen.h"
#include "win/tree_view.h"

namespace qarv::rig {
namespace {

Window WaitForDescendant(const Window& parent, const std::string& what, const std::function<bool(Window)>& fits) {
    Window found;
    WaitUntil(fmt::format("{} in \"{}\"", what, parent.Text()), [&] {
        for (const Window window : parent.Descendants()) {
            if (fits(window) && (!found || (window.IsVisible() && !found.IsVisible()))) found = window;
        }
        return found != nullptr;
    });
    return found;
}

// Wine cuts the entries short when it carries them from one process to another, unless they are asked for in there.
std::vector<std::string> EntriesOf(const Window& list, UINT countMessage, UINT textMessage) {
    const RemoteMemory memory(list);
    std::vector<std::string> entries(list.Send(countMessage));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        memory.Call("SendMessageA", {list.Handle(), textMessage, index, memory.TextAddress(), 0});
        entries[index] = memory.Text();
    }
    return entries;
}

std::vector<std::string> TabsOf(const Window& control) {
    std::vector<std::string> tabs;
    const RemoteMemory memory(control);
    const TCITEMA item{.mask = TCIF_TEXT, .pszText = memory.TextAddress(), .cchTextMax = RemoteMemory::kTextSize};
    while (control.Send(TCM_GETITEMA, tabs.size(), memory.Put(item)) != 0)
        tabs.push_back(WithoutAccessKey(memory.Text()));
    return tabs;
}

POINT CenterOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::string TreeText(const Window& tree, HTREEITEM item) {
    const RemoteMemory memory(tree);
    tree.Send(
        TVM_GETITEMA, 0,
        memory.Put(TVITEMA{
            .mask = TVIF_TEXT, .hItem = item, .pszText = memory.TextAddress(), .cchTextMax = RemoteMemory::kTextSize}));
    return memory.Text();
}

HTREEITEM OpenTreePath(const Window& tree, const std::vector<std::string>& path) {
    const win::TreeView view(tree);
    HTREEITEM item = nullptr;
    for (const std::string& text : path) {
        WaitUntil(fmt::format("\"{}\" in a tree", text), [&] {
            if (item != nullptr) view.Expand(item);
            for (const HTREEITEM child : view.ChildrenOf(item)) {
                if (TreeText(tree, child) == text) return (item = child) != nullptr;
            }
            return false;
        });
    }
    return item;
}

}  // namespace

std::string WithoutAccessKey(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '&' && at + 1 < text.size() && text[at + 1] != ' ') ++at;
        plain += text[at];
    }
    return plain;
}

Window Window::Item(int id) const {
    // Ids repeat inside controls such as combo boxes, so a shown child of this window's own comes first.
    if (const Window child = GetDlgItem(handle_, id); child.IsVisible()) return child;
    return WaitForDescendant(*this, fmt::format("control {}", id), [&](Window window) { return window.Id() == id; });
}

Window Window::Item(const std::string& text) const {
    return WaitForDescendant(*this, text,
                             [&](Window window) { return WithoutAccessKey(window.Text()) == WithoutAccessKey(text); });
}

Window Window::ItemOfClass(const std::string& className) const {
    return WaitForDescendant(*this, className, [&](Window window) { return window.IsOfClass(className); });
}

Window Window::FindItem(int id) const {
    const auto all = Descendants();
    const auto found = std::ranges::find_if(all, [&](Window window) { return window.Id() == id; });
    return found != all.end() ? *found : Window();
}

Window Window::FindItemOfClass(const std::string& className) const {
    const auto all = Descendants();
    const auto found = std::ranges::find_if(all, [&](Window window) { return window.IsOfClass(className); });
    return found != all.end() ? *found : Window();
}

std::vector<Window> Window::Descendants() const {
    std::vector<Window> all;
    for (Window child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        all.push_back(child);
        std::ranges::copy(child.Descendants(), std::back_inserter(all));
    }
    return all;
}

LRESULT Window::Send(UINT message, win::Param wParam, win::Param lParam) const {
    constexpr UINT kAnswerMs = 30'000;
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(*this, message, wParam.value, lParam.value, SMTO_NORMAL, kAnswerMs, &result) == 0) {
        if (IsWindow(*this) == FALSE) return 0;
        Fail(fmt::format("The window \"{}\" did not answer message 0x{:04X} within {} s.", WindowRef::Text(), message,
                         kAnswerMs / 1000));
    }
    return static_cast<LRESULT>(result);
}

std::string Window::Text() const {
    std::string text(Send(WM_GETTEXTLENGTH) + 1, '\0');
    text.resize(Send(WM_GETTEXT, text.size(), text.data()));
    return text;
}

bool Window::Shows(std::string_view part) const {
    return std::ranges::any_of(Descendants(), [&](Window window) {
        return window.IsVisible() && WithoutAccessKey(window.Text()).find(part) != std::string::npos;
    });
}

void Window::Click() const {
    const Window root = Root().Handle();
    ClickWithoutWaiting();
    root.Settle();
}

void Window::ClickWithoutWaiting() const {
    WaitUntilEnabled();
    const DWORD kind = Style() & BS_TYPEMASK;
    if (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_AUTO3STATE) {
        Post(BM_CLICK);
    } else {
        NotifyParent(BN_CLICKED);
    }
}

bool Window::IsChecked() const {
    return win::Button(handle_).IsChecked();
}

void Window::SetChecked(bool checked) const {
    if (IsChecked() != checked) Click();
    WAIT_UNTIL(IsChecked() == checked);
}

void Window::Type(const std::string& text) const {
    WaitUntilEnabled();
    if (IsOfClass(WC_COMBOBOXA)) return ItemOfClass(WC_EDITA).Type(text);
    NotifyParent(EN_SETFOCUS);
    Post(EM_SETSEL, 0, -1);
    Post(WM_CLEAR);
    for (const unsigned char c : text) Post(WM_CHAR, c, 1);
    Settle();
}

void Window::Leave() const {
    NotifyParent(EN_KILLFOCUS);
    Settle();
}

std::vector<std::string> Window::Entries() const {
    if (IsOfClass(WC_TABCONTROLA)) return TabsOf(*this);
    return IsOfClass(WC_LISTBOXA) ? EntriesOf(*this, LB_GETCOUNT, LB_GETTEXT)
                                  : EntriesOf(*this, CB_GETCOUNT, CB_GETLBTEXT);
}

int Window::SelectedIndex() const {
    if (IsOfClass(WC_TABCONTROLA)) return win::TabControl(handle_).Selection();
    if (IsOfClass(WC_LISTVIEWA)) return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return static_cast<int>(Send(IsOfClass(WC_LISTBOXA) ? LB_GETCURSEL : CB_GETCURSEL));
}

void Window::Select(int index) const {
    WaitUntilEnabled();
    if (IsOfClass(WC_TABCONTROLA)) {
        const RemoteMemory memory(handle_);
        Send(TCM_GETITEMRECT, index, memory.Put(RECT{}));
        ClickAt(CenterOf(memory.Get<RECT>()));
    } else if (IsOfClass(WC_LISTBOXA)) {
        win::ListBox(handle_).Select(index);
        NotifyParent(LBN_SELCHANGE);
    } else {
        win::ComboBox(handle_).Select(index);
        NotifyParent(CBN_SELENDOK);
        NotifyParent(CBN_SELCHANGE);
    }
    Settle();
}

void Window::Select(const std::string& entry) const {
    std::vector<std::string> entries;
    if (!HappensWithin(kPatience, [&] { return std::ranges::count(entries = Entries(), entry) > 0; })) {
        Fail(fmt::format("\"{}\" is not among: {}", entry, Join(entries, ", ")));
    }
    Select(static_cast<int>(std::ranges::find(entries, entry) - entries.begin()));
}

std::vector<std::vector<std::string>> Window::Rows() const {
    const win::ListView list(handle_);
    const RemoteMemory memory(handle_);
    std::vector<std::vector<std::string>> rows(list.RowCount());
    const int columns = std::max(list.ColumnCount(), 1);
    for (int row = 0; row < std::ssize(rows); ++row) {
        for (int column = 0; column < columns; ++column) {
            const LVITEMA item{
                .iSubItem = column, .pszText = memory.TextAddress(), .cchTextMax = RemoteMemory::kTextSize};
            rows[row].push_back(Send(LVM_GETITEMTEXTA, row, memory.Put(item)) > 0 ? memory.Text() : "");
        }
    }
    return rows;
}

std::vector<std::string> Window::Headings() const {
    const RemoteMemory memory(handle_);
    std::vector<std::string> headings;
    for (int column = 0; column < win::ListView(handle_).ColumnCount(); ++column) {
        const LVCOLUMNA request{
            .mask = LVCF_TEXT, .pszText = memory.TextAddress(), .cchTextMax = RemoteMemory::kTextSize};
        headings.push_back(Send(LVM_GETCOLUMNA, column, memory.Put(request)) ? memory.Text() : "");
    }
    return headings;
}

void Window::SelectRow(int row, bool addToSelection) const {
    WAIT_UNTIL(win::ListView(handle_).RowCount() > row);
    const RemoteMemory memory(handle_);
    constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;
    if (!addToSelection) Send(LVM_SETITEMSTATE, -1, memory.Put(LVITEMA{.stateMask = LVIS_SELECTED}));
    Send(LVM_SETITEMSTATE, row, memory.Put(LVITEMA{.state = kChosen, .stateMask = kChosen}));
    Send(LVM_ENSUREVISIBLE, row);
}

POINT Window::CellCenter(int row, int column) const {
    const RemoteMemory memory(handle_);
    const RECT request{.left = LVIR_LABEL, .top = column};
    Send(column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, row, memory.Put(request));
    return CenterOf(memory.Get<RECT>());
}

std::vector<std::string> Window::TreeChildren(const std::vector<std::string>& path) const {
    const win::TreeView view(handle_);
    const HTREEITEM item = OpenTreePath(*this, path);
    if (item != nullptr) view.Expand(item);
    std::vector<std::string> texts;
    for (const HTREEITEM child : view.ChildrenOf(item)) texts.push_back(TreeText(*this, child));
    return texts;
}

void Window::SelectInTree(const std::vector<std::string>& path) const {
    Post(TVM_SELECTITEM, TVGN_CARET, OpenTreePath(*this, path));
    Settle();
}

void Window::ChooseCommand(int id) const {
    WaitUntilEnabled();
    Post(WM_COMMAND, id);
    Settle();
}

void Window::Press(UINT virtualKey) const {
    constexpr LPARAM kReleased = 0xC000'0001;
    Post(WM_KEYDOWN, virtualKey, 1);
    Post(WM_KEYUP, virtualKey, kReleased);
    Settle();
}

void Window::PressOnKeyboard(UINT virtualKey, UINT heldKey) const {
    const HWND top = GetAncestor(handle_, GA_ROOT);
    WaitUntil(fmt::format("\"{}\" to come to the front", Window(top).Text()), [&] {
        SetForegroundWindow(top);
        return GetForegroundWindow() == top;
    });
    if (top != handle_) Send(WM_SETFOCUS);
    std::vector<INPUT> keys;
    const auto key = [&](UINT code, DWORD flags) {
        keys.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = static_cast<WORD>(code), .dwFlags = flags}});
    };
    if (heldKey) key(heldKey, 0);
    key(virtualKey, 0);
    key(virtualKey, KEYEVENTF_KEYUP);
    if (heldKey) key(heldKey, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    Settle();
}

Window Window::FocusedItem() const {
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(handle_, nullptr), &info)) return {};
    return info.hwndFocus;
}

void Window::ClickAt(POINT point) const {
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    Post(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    Settle();
}

void Window::DoubleClickAt(POINT point) const {
    ClickAt(point);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    Post(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    Settle();
}

void Window::Close() const {
    Post(WM_SYSCOMMAND, SC_CLOSE);
    Settle();
}

void Window::WaitUntilGone() const {
    WaitUntil(fmt::format("\"{}\" to close", WindowRef::Text()), [this] { return !Exists(); });
}

void Window::Settle() const {
    // A sent message would overtake the posted ones, so the probe must be posted too, and leave a mark that we can see.
    // Dispatching WM_TIMER calls lParam with (window, WM_TIMER, wParam), and SetProp, which lies at one address in all
    // processes, takes just such arguments.
    static std::atomic<WPARAM> probes = 0;
    const WPARAM probe = ++probes;
    Post(WM_TIMER, probe, GetProcAddress(GetModuleHandleA("user32"), "SetPropA"));
    WaitUntil("a window to take up its messages",
              [&] { return !Exists() || reinterpret_cast<WPARAM>(GetPropA(handle_, MAKEINTATOM(WM_TIMER))) >= probe; });
}

std::string Window::Screenshot(const std::string& name) const {
    // The window manager draws the frame, a little outside of what Windows knows, and takes a moment to show a window.
    constexpr int kMargin = 8;
    constexpr DWORD kShowingMs = 300;
    Sleep(kShowingMs);
    Settle();
    RECT area = ScreenBounds();
    if ((Style() & WS_CHILD) == 0) InflateRect(&area, kMargin, kMargin);
    return SaveScreenshot(area, name);
}

bool Window::IsOfClass(std::string_view name) const {
    return EqualNoCase(ClassName(), name);
}

void Window::WaitUntilEnabled() const {
    WaitUntil(fmt::format("control {} to be enabled", Id()), [this] { return IsEnabled() && Root().IsEnabled(); });
}

void Window::NotifyParent(UINT code) const {
    Parent().Post(WM_COMMAND, MAKEWPARAM(Id(), code), handle_);
}

}  // namespace qarv::rig
