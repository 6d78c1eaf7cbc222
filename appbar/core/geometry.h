// Where the bar lies at each edge of the screen, and where its buttons lie on it.
#pragma once

#include <cstdint>

namespace qarv::appbar {

// The docked edges have the shell's numbers.
enum class Edge : std::int32_t { Floating = -2, Left = 0, Top = 1, Right = 2, Bottom = 3 };

constexpr bool IsUpright(Edge edge) {
    return edge == Edge::Left || edge == Edge::Right;
}

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] static constexpr Box At(Point corner, Size size) {
        return {corner.x, corner.y, corner.x + size.width, corner.y + size.height};
    }

    [[nodiscard]] constexpr Point Corner() const { return {left, top}; }
    [[nodiscard]] constexpr Size Extent() const { return {right - left, bottom - top}; }
    [[nodiscard]] constexpr Box Grown(int x, int y) const { return {left - x, top - y, right + x, bottom + y}; }
    [[nodiscard]] constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    bool operator==(const Box&) const = default;
};

// The strip of that thickness along one edge of the room.
[[nodiscard]] Box StripAlong(Edge edge, Box room, int thickness);

// The same strip, pushed off the screen but for the sliver.
[[nodiscard]] Box HiddenPlace(Edge edge, Box shown, Size sliver);

// The screen's diagonals divide it among the edges.
[[nodiscard]] Edge NearestEdge(Point point, Size screen);

// The layout of the bar's client area, in pixels at 96 DPI.
[[nodiscard]] Size FloatingClientSize(int highestButton);
[[nodiscard]] Box LaunchButtonPlace(Edge edge, int number);
[[nodiscard]] Box CloseButtonPlace(Edge edge);

}  // namespace qarv::appbar
