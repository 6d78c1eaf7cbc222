#include "win/tab_keys.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace qarv::win {
namespace {

// The tab controls of this thread that are attached, and the hook that sees its dialog messages while there are any.
thread_local std::vector<HWND> watchedTabs;
thread_local HHOOK dialogHook = nullptr;

void SelectAsClicked(HWND tabs, int index) {
    const HWND parent = GetParent(tabs);
    NMHDR notice{.hwndFrom = tabs, .idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), .code = TCN_SELCHANGING};
    if (SendMessageW(parent, WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice)) != 0) return;
    SendMessageW(tabs, TCM_SETCURSEL, index, 0);
    notice.code = TCN_SELCHANGE;
    SendMessageW(parent, WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
    SendMessageW(GetAncestor(tabs, GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tabs), TRUE);
}

// The shown child that holds controls: the page.
HWND ShownPage(HWND tabs) {
    for (HWND child = GetWindow(tabs, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0) return child;
    }
    return nullptr;
}

HWND FirstControlOf(HWND page) {
    const HWND first = page ? GetNextDlgTabItem(page, nullptr, FALSE) : nullptr;
    return first && IsChild(page, first) ? first : nullptr;
}

bool ShiftIsDown() {
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Shift+Tab goes back the way Tab came, where the dialog manager would not: from the first control of a page to the
// tab strip, which climbing out of the page it would step over; and from the control after the tab control to the
// page's last control, since it does not look inside the tab control. The focus may be inside a control, as in the
// edit of a combo box.
bool TabBack(const MSG& message) {
    const HWND focus = GetFocus();
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!focus) return false;
    for (const HWND tabs : watchedTabs) {
        if (GetAncestor(tabs, GA_ROOT) != root || !IsWindowVisible(tabs) || !IsWindowEnabled(tabs)) continue;
        const HWND page = ShownPage(tabs);
        const HWND first = FirstControlOf(page);
        if (!first) continue;
        HWND to = nullptr;
        if (focus == first || IsChild(first, focus)) {
            to = tabs;
        } else if (focus != tabs && !IsChild(tabs, focus) && GetNextDlgTabItem(root, focus, TRUE) == tabs) {
            const HWND last = GetNextDlgTabItem(page, first, TRUE);
            to = last && IsChild(page, last) ? last : first;
        }
        if (to) {
            SendMessageW(root, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(to), TRUE);
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK SeeDialogMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message && message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
        ShiftIsDown() && TabBack(*message)) {
        return TRUE;
    }
    if (code == MSGF_DIALOGBOX && message && message->message == WM_SYSCHAR) {
        const HWND root = GetAncestor(message->hwnd, GA_ROOT);
        for (const HWND tabs : watchedTabs) {
            if (GetAncestor(tabs, GA_ROOT) != root || !IsWindowVisible(tabs) || !IsWindowEnabled(tabs)) continue;
            if (const int index = TabOfAccessKey(tabs, message->wParam); index >= 0) {
                SelectAsClicked(tabs, index);
                return TRUE;
            }
        }
    }
    return CallNextHookEx(dialogHook, code, wParam, lParam);
}

// CharUpperW takes and gives a single character in the low word of its pointer.
wchar_t Upper(wchar_t letter) {
    const auto inWord = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(letter));
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(inWord)));
}

}  // namespace

TabKeys::TabKeys() {
    On(WM_GETDLGCODE, [this](const Message& message) -> Reply {
        const LRESULT code = Default(message);
        const auto* key = reinterpret_cast<const MSG*>(message.lParam);
        const bool forwardTab = key && key->message == WM_KEYDOWN && key->wParam == VK_TAB && !ShiftIsDown();
        return forwardTab && FirstControlOf(ShownPage(Handle())) ? code | DLGC_WANTTAB : code;
    });
    On(WM_KEYDOWN, [this](const Message& message) -> Reply {
        if (message.wParam != VK_TAB || ShiftIsDown()) return kUnhandled;
        const HWND first = FirstControlOf(ShownPage(Handle()));
        if (!first) return kUnhandled;
        // Through the dialog, so that it moves its default button as for any other step.
        SendMessageW(GetAncestor(Handle(), GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        return 0;
    });
    On(WM_CHAR, [](const Message& message) -> Reply { return message.wParam == '\t' ? Reply{0} : kUnhandled; });
}

TabKeys::~TabKeys() {
    std::erase(watchedTabs, Handle());
    if (watchedTabs.empty() && dialogHook) {
        UnhookWindowsHookEx(dialogHook);
        dialogHook = nullptr;
    }
}

void TabKeys::Attach(HWND tabs) {
    Subclass::Attach(tabs);
    watchedTabs.push_back(tabs);
    if (!dialogHook) dialogHook = SetWindowsHookExW(WH_MSGFILTER, SeeDialogMessage, nullptr, GetCurrentThreadId());
}

int TabOfAccessKey(HWND tabs, WPARAM letter) {
    if (letter == 0 || letter > 0xFFFF) return -1;
    const wchar_t wanted = Upper(static_cast<wchar_t>(letter));
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        wchar_t text[128]{};
        TCITEMW item{.mask = TCIF_TEXT, .pszText = text, .cchTextMax = static_cast<int>(std::size(text))};
        if (!SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item))) continue;
        for (const wchar_t* p = text; *p; ++p) {
            if (*p != L'&') continue;
            if (p[1] == L'&') {
                ++p;
                continue;
            }
            if (Upper(p[1]) == wanted) return index;
            break;
        }
    }
    return -1;
}

}  // namespace qarv::win
