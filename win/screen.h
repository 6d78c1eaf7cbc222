// Rectangles, and what the screen and the user's settings say about sizes.
#pragma once

#include "win/handles.h"

namespace qarv::win {

constexpr int Width(const RECT& rect) {
    return rect.right - rect.left;
}

constexpr int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

constexpr RECT RectAt(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

// A length designed for 96 DPI, in pixels of this screen.
[[nodiscard]] int Scaled(int pixels);
[[nodiscard]] int ScreenDpi();

// The primary screen without the taskbar and other bars.
[[nodiscard]] RECT WorkArea();

[[nodiscard]] LOGFONTA MessageFontDetails();
[[nodiscard]] OwnedFont CreateMessageFont(int weight = FW_NORMAL);

}  // namespace qarv::win
