#include "win/window_ref.h"

#include <algorithm>

#include "win/module.h"
#include "win/screen.h"

namespace qarv::win {
namespace {

// The window's place when centred on the target, kept inside the limits with its caption in view.
RECT Centered(const RECT& window, const RECT& target, const RECT& limits) {
    const int width = Width(window);
    const int height = Height(window);
    const LONG x = std::min(target.left + (Width(target) - width) / 2, limits.right - width);
    const LONG y = std::min(target.top + (Height(target) - height) / 2, limits.bottom - height);
    return RectAt(std::max(x, limits.left), std::max(y, limits.top), width, height);
}

}  // namespace

LRESULT WindowRef::Send(UINT message, Param wParam, Param lParam) const {
    return SendMessageA(handle_, message, wParam.value, lParam.value);
}

bool WindowRef::Post(UINT message, Param wParam, Param lParam) const {
    return handle_ != nullptr && PostMessageA(handle_, message, wParam.value, lParam.value) != FALSE;
}

std::string WindowRef::ClassName() const {
    constexpr std::size_t kLongestClassName = 256;  // The system's own limit.
    std::string name(kLongestClassName, '\0');
    name.resize(GetClassNameA(handle_, name.data(), static_cast<int>(name.size())));
    return name;
}

std::string WindowRef::Text() const {
    std::string text(GetWindowTextLengthA(handle_) + 1, '\0');
    text.resize(GetWindowTextA(handle_, text.data(), static_cast<int>(text.size())));
    return text;
}

void WindowRef::SetIcon(int id) const {
    for (const auto& [which, metric] : {std::pair{ICON_SMALL, SM_CXSMICON}, std::pair{ICON_BIG, SM_CXICON}}) {
        const int size = GetSystemMetrics(metric);
        Send(WM_SETICON, which, LoadImageA(ThisModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_SHARED));
    }
}

void WindowRef::BringToFront() const {
    if (IsIconic(handle_)) ShowWindow(handle_, SW_RESTORE);
    SetForegroundWindow(handle_);
}

void WindowRef::MakeTopmost() const {
    SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT WindowRef::Bounds() const {
    RECT bounds = ScreenBounds();
    if ((Style() & WS_CHILD) != 0) MapWindowPoints(nullptr, Parent(), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

RECT WindowRef::ScreenBounds() const {
    RECT bounds{};
    GetWindowRect(handle_, &bounds);
    return bounds;
}

RECT WindowRef::ClientBounds() const {
    RECT bounds{};
    GetClientRect(handle_, &bounds);
    return bounds;
}

void WindowRef::SetBounds(const RECT& bounds) const {
    SetWindowPos(handle_, nullptr, bounds.left, bounds.top, Width(bounds), Height(bounds),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowRef::CenterInWorkArea() const {
    SetBounds(Centered(ScreenBounds(), WorkArea(), WorkArea()));
}

void WindowRef::CenterOverOwner() const {
    const WindowRef owner = GetWindow(handle_, GW_OWNER);
    if (!owner.IsVisible() || IsIconic(owner)) return CenterInWorkArea();

    MONITORINFO monitor{.cbSize = sizeof monitor};
    GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    SetBounds(Centered(ScreenBounds(), owner.ScreenBounds(), monitor.rcWork));
}

std::vector<WindowRef> TopLevelWindows() {
    struct Collector {
        static BOOL CALLBACK Add(HWND window, LPARAM list) {
            reinterpret_cast<std::vector<WindowRef>*>(list)->push_back(window);
            return TRUE;
        }
    };
    std::vector<WindowRef> windows;
    EnumWindows(Collector::Add, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace qarv::win
