// A bitmap resource that is drawn at the screen's scale, and the passage from the bar's geometry to the system's.
#pragma once

#include "appbar/core/geometry.h"
#include "win/handles.h"

namespace qarv::appbar {

class Picture {
public:
    explicit Picture(int bitmapId);

    [[nodiscard]] SIZE ScaledSize() const;

    // At the top left corner.
    void Draw(HDC dc) const;

private:
    win::OwnedBitmap bitmap_;
    BITMAP details_{};
};

constexpr RECT ToRect(const Box& box) {
    return {box.left, box.top, box.right, box.bottom};
}

constexpr Box ToBox(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// A place designed for 96 DPI, on this screen.
[[nodiscard]] RECT ScaledRect(const Box& box);

}  // namespace qarv::appbar
