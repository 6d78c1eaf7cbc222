// The rules of docking: what the bar tells the shell and where its window goes, as the user drags it, as it hides
// itself, and as the taskbar changes.
#pragma once

#include <optional>

#include "appbar/core/bar_state.h"

namespace qarv::appbar {

struct TaskbarState {
    bool autoHide = false;
    bool alwaysOnTop = false;
};

struct ScreenMetrics {
    Size screen;
    Box floatingZone;  // A bar that is dropped in here floats.
    Size sliver;       // What stays in view of a hidden bar.
    int dpi = 96;
};

enum class Layer { Topmost, Normal, Bottom };

// The shell and the bar's window.
class Desktop {
public:
    virtual ~Desktop() = default;

    [[nodiscard]] virtual ScreenMetrics Metrics() const = 0;
    [[nodiscard]] virtual TaskbarState Taskbar() const = 0;

    // What the other bars leave of the room.
    [[nodiscard]] virtual Box RoomAlong(Edge edge, const Box& room) const = 0;
    virtual void Reserve(Edge edge, const Box& strip) = 0;

    // Only one bar can hide at each edge.
    [[nodiscard]] virtual bool ClaimAutoHide(Edge edge) = 0;
    virtual void ReleaseAutoHide() = 0;
    virtual void ReportAutoHideRefused() = 0;

    virtual void MoveTo(const Box& place) = 0;
    virtual void SlideTo(const Box& place) = 0;
    virtual void SetLayer(Layer layer) = 0;

    // Also called while the user drags, with the edge at which the bar would be dropped.
    virtual void ShowAsAt(Edge edge) = 0;
};

class Docking {
public:
    explicit Docking(Desktop& desktop) : desktop_(desktop), taskbar_(desktop.Taskbar()) {}

    [[nodiscard]] const BarState& State() const { return state_; }
    void Apply(const BarState& state);

    // These do nothing unless the bar is docked and hides itself.
    void Reveal() { SetRevealed(true); }
    void Conceal() { SetRevealed(false); }

    void BeginDrag() { proposed_ = state_.edge; }
    [[nodiscard]] bool IsDragging() const { return proposed_.has_value(); }

    // Returns where the window is to be, given where the system would put it.
    [[nodiscard]] Box DragTo(Point mouse, const Box& dragged, bool mustFloat);
    void EndDrag(Point windowCorner);

    void OnTaskbarChanged();
    void OnTaskbarMoved();
    void OnFullScreenProgram(bool opened);

private:
    void Dock();
    void SetRevealed(bool revealed);
    [[nodiscard]] Box DockedPlace(Edge edge) const;
    [[nodiscard]] Box AutoHidePlace() const;

    Desktop& desktop_;
    BarState state_;
    TaskbarState taskbar_;
    std::optional<Edge> proposed_;
    bool revealed_ = false;
    bool fullScreenProgram_ = false;
};

}  // namespace qarv::appbar
