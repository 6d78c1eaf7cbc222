#include "appbar/core/docking.h"

#include <utility>

namespace qarv::appbar {
namespace {

constexpr int kDesignDpi = 96;

}  // namespace

void Docking::Apply(const BarState& state) {
    state_ = state;
    desktop_.ReleaseAutoHide();
    desktop_.ShowAsAt(state_.edge);
    if (state_.edge == Edge::Floating) {
        desktop_.Reserve(Edge::Left, {});
        desktop_.MoveTo(state_.floating);
    } else {
        Dock();
    }
    desktop_.SetLayer(!state_.alwaysOnTop ? Layer::Normal : fullScreenProgram_ ? Layer::Bottom : Layer::Topmost);
}

Box Docking::DragTo(Point mouse, const Box& dragged, bool mustFloat) {
    const ScreenMetrics metrics = desktop_.Metrics();
    const bool floats = mustFloat || metrics.floatingZone.Contains(mouse);
    const Edge edge = floats ? Edge::Floating : NearestEdge(mouse, metrics.screen);
    const bool wasFloating = std::exchange(proposed_, edge) == Edge::Floating;
    desktop_.ShowAsAt(edge);

    if (!floats) return DockedPlace(edge);
    const Size size = state_.floating.Extent();
    return wasFloating ? dragged : Box::At({mouse.x - size.width / 2, mouse.y}, size);
}

void Docking::EndDrag(Point windowCorner) {
    BarState state = state_;
    state.edge = std::exchange(proposed_, std::nullopt).value_or(state.edge);
    if (state.edge == Edge::Floating) state.floating = Box::At(windowCorner, state.floating.Extent());
    Apply(state);
}

void Docking::OnTaskbarChanged() {
    const TaskbarState before = std::exchange(taskbar_, desktop_.Taskbar());
    BarState state = state_;
    if (taskbar_.autoHide != before.autoHide) state.autoHide = taskbar_.autoHide;
    if (taskbar_.alwaysOnTop != before.alwaysOnTop) state.alwaysOnTop = taskbar_.alwaysOnTop;
    Apply(state);
    Conceal();
}

void Docking::OnTaskbarMoved() {
    if (state_.edge != Edge::Floating && !state_.autoHide) Apply(state_);
}

void Docking::OnFullScreenProgram(bool opened) {
    fullScreenProgram_ = opened;
    Apply(state_);
}

void Docking::Dock() {
    if (state_.autoHide && !desktop_.ClaimAutoHide(state_.edge)) {
        state_.autoHide = false;
        desktop_.ReportAutoHideRefused();
    }
    if (state_.autoHide) {
        desktop_.Reserve(Edge::Left, {});
        desktop_.SlideTo(AutoHidePlace());
    } else {
        const Box strip = DockedPlace(state_.edge);
        desktop_.Reserve(state_.edge, strip);
        desktop_.SlideTo(strip);
    }
}

void Docking::SetRevealed(bool revealed) {
    if (state_.edge == Edge::Floating || !state_.autoHide || IsDragging()) return;
    revealed_ = revealed;
    desktop_.SlideTo(AutoHidePlace());
}

Box Docking::DockedPlace(Edge edge) const {
    const ScreenMetrics metrics = desktop_.Metrics();
    const Box screen = Box::At({}, metrics.screen);
    const int thickness = state_.thickness.at(static_cast<std::size_t>(edge)) * metrics.dpi / kDesignDpi;
    return StripAlong(edge, state_.autoHide ? screen : desktop_.RoomAlong(edge, screen), thickness);
}

Box Docking::AutoHidePlace() const {
    const Box shown = DockedPlace(state_.edge);
    return revealed_ ? shown : HiddenPlace(state_.edge, shown, desktop_.Metrics().sliver);
}

}  // namespace qarv::appbar
