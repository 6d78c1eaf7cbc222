#include "win/splitter.h"

#include <algorithm>

#include "win/screen.h"

namespace qarv::win {
namespace {

int BarSize() {
    return Scaled(5);
}

}  // namespace

Splitter::Splitter(Split split) : split_(split) {
    On(WM_SIZE, [this] { Arrange(); });
    On(WM_LBUTTONDOWN, [this](const Message& message) {
        grabOffset_ = Along(message.Point()) - BarStart();
        SetCapture(handle_);
    });
    On(WM_MOUSEMOVE, [this](const Message& message) {
        if (GetCapture() != handle_) return;
        SetFirstSize(
            std::max(std::min(Along(message.Point()) - grabOffset_, Length() - BarSize() - minimum_), minimum_));
    });
    On(WM_LBUTTONUP, [this] {
        if (GetCapture() == handle_) ReleaseCapture();
    });
}

bool Splitter::Create(HWND parent, int id) {
    const bool rows = split_ == Split::Rows;
    return Window::Create({.name = rows ? "QarvRowSplitter" : "QarvColumnSplitter",
                           .background = COLOR_BTNFACE,
                           .cursor = rows ? IDC_SIZENS : IDC_SIZEWE},
                          {.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .parent = parent, .id = id});
}

void Splitter::SetPanes(WindowRef first, WindowRef second) {
    panes_ = {first, second};
    Arrange();
}

void Splitter::SetFirstSize(int size) {
    firstSize_ = size;
    Arrange();
}

void Splitter::FocusOtherPane() const {
    const bool inFirst = GetFocus() == panes_[0] || IsChild(panes_[0], GetFocus());
    panes_[inFirst ? 1 : 0].Focus();
}

int Splitter::Length() const {
    const RECT client = ClientBounds();
    return Along({client.right, client.bottom});
}

int Splitter::BarStart() const {
    return std::max(std::min(firstSize_, Length() - BarSize()), 0);
}

RECT Splitter::Slice(int from, int to) const {
    const RECT client = ClientBounds();
    return split_ == Split::Rows ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
}

void Splitter::Arrange() const {
    if (!panes_[0]) return;
    panes_[0].SetBounds(Slice(0, BarStart()));
    panes_[1].SetBounds(Slice(BarStart() + BarSize(), Length()));
}

}  // namespace qarv::win
