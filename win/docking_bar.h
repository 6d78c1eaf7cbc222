// A toolbar that the user can drag by its grip to any side of the frame, or leave floating in a window of its own.
#pragma once

#include "win/toolbar.h"
#include "win/window.h"

namespace qarv::win {

class DockingBar : Pinned {
public:
    enum class Side { Top, Bottom, Left, Right };

    // The function must arrange the frame's children afresh. The bar starts at the top.
    [[nodiscard]] bool Create(MessageTarget& frame, const std::string& title, const ToolbarOptions& options,
                              std::function<void()> arrangeFrame);

    [[nodiscard]] const Toolbar& Buttons() const { return toolbar_; }
    [[nodiscard]] bool IsShown() const { return shown_; }
    void Show(bool shown);

    // Takes its place at a side of the area, and returns what is left of it.
    [[nodiscard]] RECT Arrange(RECT area);

private:
    void AddHandlers();
    [[nodiscard]] bool IsVertical() const { return !floats_ && side_ >= Side::Left; }
    [[nodiscard]] std::optional<Side> SideAt(POINT point) const;  // On the screen.
    void DockAt(Side side);
    void FloatAt(POINT onScreen);
    void MoveInto(HWND window);
    void PaintGrip() const;

    WindowRef frame_;
    std::function<void()> arrangeFrame_;
    Window strip_;    // Holds the buttons while they are docked,
    Window palette_;  // and this while they float.
    Toolbar toolbar_;
    RECT area_{};
    Side side_ = Side::Top;
    bool floats_ = false;
    bool shown_ = true;
};

}  // namespace qarv::win
