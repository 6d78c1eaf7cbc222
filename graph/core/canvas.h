// What a graph is drawn on: the screen, a printer or a metafile.
#pragma once

#include <span>
#include <string_view>

#include "graph/core/geometry.h"

namespace qarv::graph {

// Red in the low byte, then green, then blue.
enum class Colour : std::uint32_t { Black = 0, White = 0xFFFFFF };

[[nodiscard]] constexpr Colour Rgb(unsigned red, unsigned green, unsigned blue) {
    return Colour{red | green << 8 | blue << 16};
}

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

struct Pen {
    Colour colour{};
    PenStyle style = PenStyle::Solid;
    int width = 0;  // 0 is the device's thinnest line.
};

// The point of a text that its position names.
enum class Anchor { TopLeft, TopCentre, BaselineLeft, BaselineCentre, BaselineRight };

// In the device's units.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The colour of axes and labels.
    [[nodiscard]] virtual Colour Ink() const = 0;

    virtual void SetTextHeight(int height) = 0;
    [[nodiscard]] virtual int TextWidth(std::string_view text) = 0;
    virtual void Write(Point at, std::string_view text, Anchor anchor, Colour colour) = 0;

    virtual void Polyline(std::span<const Point> points, const Pen& pen) = 0;
    virtual void Box(const Rect& box, Colour frame, Colour fill) = 0;

    // A dotted line in ink, which a pen plotter leaves out.
    virtual void GridLine(Point from, Point to) = 0;
};

// Draws on a canvas in plot coordinates.
class PlotCanvas {
public:
    PlotCanvas(Canvas& canvas, const Mapping& mapping) : canvas_(canvas), mapping_(mapping) {}

    [[nodiscard]] int TextWidth(std::string_view text) const { return mapping_.ToPlot(canvas_.TextWidth(text)); }
    void Write(Point at, std::string_view text, Anchor anchor = Anchor::TopLeft) const;
    void Write(Point at, std::string_view text, Colour colour) const;

    void Line(Point from, Point to) const { Line(from, to, {canvas_.Ink()}); }
    void Line(Point from, Point to, const Pen& pen) const;
    void Polyline(std::span<const Point> points, Pen pen) const;
    void Box(const Rect& box, Colour frame, Colour fill) const;
    void GridLine(Point from, Point to) const;

private:
    Canvas& canvas_;
    Mapping mapping_;
};

}  // namespace qarv::graph
