// Device contexts and selections that put things back when they go.
#pragma once

#include <string_view>

#include "win/handles.h"

namespace qarv::win {

// A window's client area, or with no window the screen, outside WM_PAINT.
class WindowDc : Pinned {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { ReleaseDC(window_, dc_); }

    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

class PaintDc : Pinned {
public:
    explicit PaintDc(HWND window) : window_(window) { BeginPaint(window, &paint_); }
    ~PaintDc() { EndPaint(window_, &paint_); }

    operator HDC() const { return paint_.hdc; }
    [[nodiscard]] const RECT& Dirty() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Keeps a font, pen, brush or bitmap selected.
class Selection : Pinned {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

class WaitCursor : Pinned {
public:
    WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

[[nodiscard]] inline SIZE TextSize(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

inline void DrawTextIn(HDC dc, RECT rect, std::string_view text, UINT format) {
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format);
}

}  // namespace qarv::win
