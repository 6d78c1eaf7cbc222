// A view of any window, ours or not. It owns nothing and is passed by value.
#pragma once

#include <windows.h>

#include <string>
#include <type_traits>
#include <vector>

namespace qarv::win {

// A message parameter, made from a number, an enumerator or a pointer.
struct Param {
    template <typename T>
    Param(T* pointer) : value(reinterpret_cast<LPARAM>(pointer)) {}

    template <typename T, typename = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
    Param(T number) : value(static_cast<LPARAM>(number)) {}

    LPARAM value;
};

class WindowRef {
public:
    WindowRef(HWND handle = nullptr) : handle_(handle) {}

    operator HWND() const { return handle_; }
    [[nodiscard]] HWND Handle() const { return handle_; }
    [[nodiscard]] bool Exists() const { return IsWindow(handle_) != FALSE; }

    LRESULT Send(UINT message, Param wParam = 0, Param lParam = 0) const;

    // False, and nothing happens, when there is no window.
    bool Post(UINT message, Param wParam = 0, Param lParam = 0) const;

    // A child by its id, as a plain window or as a control: Item<ComboBox>(IDC_UNITS).
    template <typename Control = WindowRef>
    [[nodiscard]] Control Item(int id) const {
        return Control(GetDlgItem(handle_, id));
    }

    [[nodiscard]] WindowRef Parent() const { return GetParent(handle_); }
    [[nodiscard]] WindowRef Root() const { return GetAncestor(handle_, GA_ROOT); }
    [[nodiscard]] int Id() const { return GetDlgCtrlID(handle_); }
    [[nodiscard]] std::string ClassName() const;

    [[nodiscard]] std::string Text() const;
    void SetText(const std::string& text) const { SetWindowTextA(handle_, text.c_str()); }
    void SetFont(HFONT font) const { Send(WM_SETFONT, font, TRUE); }

    // Gives the window an icon resource of this module, in both sizes.
    void SetIcon(int id) const;

    [[nodiscard]] DWORD Style() const { return static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE)); }
    [[nodiscard]] bool IsEnabled() const { return IsWindowEnabled(handle_) != FALSE; }
    [[nodiscard]] bool IsVisible() const { return IsWindowVisible(handle_) != FALSE; }
    void Enable(bool enabled = true) const { EnableWindow(handle_, enabled); }
    void Show(bool shown = true) const { ShowWindow(handle_, shown ? SW_SHOW : SW_HIDE); }
    void Focus() const { SetFocus(handle_); }
    void Invalidate() const { InvalidateRect(handle_, nullptr, TRUE); }

    // Restores it if it is minimised.
    void BringToFront() const;
    void MakeTopmost() const;

    // Bounds are in the parent's client coordinates; a top-level window's are the screen's.
    [[nodiscard]] RECT Bounds() const;
    [[nodiscard]] RECT ScreenBounds() const;
    [[nodiscard]] RECT ClientBounds() const;
    void SetBounds(const RECT& bounds) const;

    void CenterInWorkArea() const;

    // Over the owner, or in the work area when that is not to be seen.
    void CenterOverOwner() const;

protected:
    HWND handle_;
};

// Front to back, hidden ones included.
[[nodiscard]] std::vector<WindowRef> TopLevelWindows();

}  // namespace qarv::win
