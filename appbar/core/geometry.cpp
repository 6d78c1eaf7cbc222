#include "appbar/core/geometry.h"

#include <cstdlib>

namespace qarv::appbar {
namespace {

constexpr int kButtonSize = 36;
constexpr int kButtonPitch = 40;

// The logo comes before the buttons.
constexpr int kFirstButtonDocked = 171;
constexpr int kFirstButtonFloating = 151;
constexpr int kFloatingEndMargin = 2;

}  // namespace

Box StripAlong(Edge edge, Box room, int thickness) {
    if (edge == Edge::Left) room.right = room.left + thickness;
    if (edge == Edge::Top) room.bottom = room.top + thickness;
    if (edge == Edge::Right) room.left = room.right - thickness;
    if (edge == Edge::Bottom) room.top = room.bottom - thickness;
    return room;
}

Box HiddenPlace(Edge edge, Box shown, Size sliver) {
    const Size size = shown.Extent();
    Point corner = shown.Corner();
    if (edge == Edge::Left) corner.x -= size.width - sliver.width;
    if (edge == Edge::Top) corner.y -= size.height - sliver.height;
    if (edge == Edge::Right) corner.x += size.width - sliver.width;
    if (edge == Edge::Bottom) corner.y += size.height - sliver.height;
    return Box::At(corner, size);
}

Edge NearestEdge(Point point, Size screen) {
    const int dx = point.x - screen.width / 2;
    const int dy = point.y - screen.height / 2;
    if (screen.height * std::abs(dx) >= screen.width * std::abs(dy)) return dx < 0 ? Edge::Left : Edge::Right;
    return dy < 0 ? Edge::Top : Edge::Bottom;
}

Size FloatingClientSize(int highestButton) {
    return {LaunchButtonPlace(Edge::Floating, highestButton).right + kFloatingEndMargin, kButtonSize};
}

Box LaunchButtonPlace(Edge edge, int number) {
    const int along = number * kButtonPitch + (edge == Edge::Floating ? kFirstButtonFloating : kFirstButtonDocked);
    return Box::At(IsUpright(edge) ? Point{0, along} : Point{along, 0}, {kButtonSize, kButtonSize});
}

Box CloseButtonPlace(Edge edge) {
    return IsUpright(edge) ? Box::At({21, 2}, {13, 11}) : Box::At({2, 2}, {13, 12});
}

}  // namespace qarv::appbar
