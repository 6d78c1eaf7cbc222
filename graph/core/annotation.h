// A bar across the plot, at a time or at a level, with a text in a box beside it. All places are in plot coordinates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/core/canvas.h"
#include "graph/core/graph_range.h"

namespace qarv::graph {

// A plot of some size showing some range.
struct PlotFrame {
    Size size;
    GraphRange range;
};

class CAnnotation {
public:
    virtual ~CAnnotation() = default;

    std::string text;  // CR LF separates its lines.
    Size boxSize{70, 35};
    int boxPosition = 100;   // Of its centre along the bar, in per cent.
    bool isFlipped = false;  // The box is to the left of the bar, or below it.
    Colour lineColour = Colour::Black;
    Colour boxColour = Colour::White;
    int lineWidth = 1;

    // None of these finds or draws anything while the bar is outside the range.
    [[nodiscard]] std::optional<Rect> Bar(const PlotFrame& frame) const;  // From one end to the other.
    [[nodiscard]] std::optional<Rect> Box(const PlotFrame& frame) const;
    [[nodiscard]] bool HitTestBar(const PlotFrame& frame, Point point) const;
    [[nodiscard]] bool HitTestBox(const PlotFrame& frame, Point point) const;
    void DrawBar(const PlotCanvas& canvas, const PlotFrame& frame) const;
    void DrawBox(const PlotCanvas& canvas, const PlotFrame& frame) const;

    void FitBoxToText(const PlotCanvas& canvas, int lineHeight);

    // The place is not limited: a bar can be dragged out of sight.
    virtual void MoveBar(const PlotFrame& frame, Point point) = 0;

    // The box follows the mouse along the bar from where it was grabbed, and flips to the mouse's side of it.
    void SetGrabPoint(Point point);
    void MoveBox(const PlotFrame& frame, Point point);

    [[nodiscard]] virtual bool IsVertical() const = 0;

private:
    // The bar's distance from the axis that it is parallel to.
    [[nodiscard]] virtual std::optional<int> Place(const PlotFrame& frame) const = 0;

    // Turns (x, y) into (across the bar, along the bar), and back.
    [[nodiscard]] Point Turned(Point point) const { return IsVertical() ? point : Point{point.y, point.x}; }
    [[nodiscard]] Point Turned(Size size) const { return Turned(Point{size.width, size.height}); }

    Point grabPoint_;
    int grabPosition_ = 0;
};

class CVerticalAnnotation final : public CAnnotation {
public:
    DateTime time;

    void MoveBar(const PlotFrame& frame, Point point) override;
    [[nodiscard]] bool IsVertical() const override { return true; }

private:
    [[nodiscard]] std::optional<int> Place(const PlotFrame& frame) const override;
};

class CHorizontalAnnotation final : public CAnnotation {
public:
    Axis axis = kLeft;
    float level = 0;

    void MoveBar(const PlotFrame& frame, Point point) override;
    [[nodiscard]] bool IsVertical() const override { return false; }

private:
    [[nodiscard]] std::optional<int> Place(const PlotFrame& frame) const override;
};

// In drawing order.
using Annotations = std::vector<std::shared_ptr<CAnnotation>>;

// The annotation as a horizontal one of that axis, or null.
[[nodiscard]] CHorizontalAnnotation* OnAxis(CAnnotation& annotation, Axis axis);

}  // namespace qarv::graph
