// Two panes, one above or beside the other, with a bar between them that the user can drag.
#pragma once

#include <array>

#include "win/window.h"

namespace qarv::win {

// The panes are its children, so their notifications come here. When it is resized, the first pane keeps its size.
class Splitter : public Window {
public:
    enum class Split { Rows, Columns };

    explicit Splitter(Split split);

    [[nodiscard]] bool Create(HWND parent, int id);
    void SetPanes(WindowRef first, WindowRef second);

    // The height or width of the first pane, and the least to which the user can drag either.
    void SetFirstSize(int size);
    void SetMinimumSize(int size) { minimum_ = size; }

    // For F6.
    void FocusOtherPane() const;

private:
    [[nodiscard]] int Along(POINT point) const { return split_ == Split::Rows ? point.y : point.x; }
    [[nodiscard]] int Length() const;
    [[nodiscard]] int BarStart() const;
    [[nodiscard]] RECT Slice(int from, int to) const;
    void Arrange() const;

    Split split_;
    std::array<WindowRef, 2> panes_;
    int firstSize_ = 0;
    int minimum_ = 0;
    int grabOffset_ = 0;  // Of the mouse within the bar.
};

}  // namespace qarv::win
