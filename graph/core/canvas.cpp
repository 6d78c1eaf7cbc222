#include "graph/core/canvas.h"

#include <array>
#include <vector>

namespace qarv::graph {

void PlotCanvas::Write(Point at, std::string_view text, Anchor anchor) const {
    canvas_.Write(mapping_.ToDevice(at), text, anchor, canvas_.Ink());
}

void PlotCanvas::Write(Point at, std::string_view text, Colour colour) const {
    canvas_.Write(mapping_.ToDevice(at), text, Anchor::TopLeft, colour);
}

void PlotCanvas::Line(Point from, Point to, const Pen& pen) const {
    Polyline(std::array{from, to}, pen);
}

void PlotCanvas::Polyline(std::span<const Point> points, Pen pen) const {
    std::vector<Point> onDevice;
    onDevice.reserve(points.size());
    for (const Point point : points) onDevice.push_back(mapping_.ToDevice(point));
    pen.width = mapping_.ToDevice(pen.width);
    canvas_.Polyline(onDevice, pen);
}

void PlotCanvas::Box(const Rect& box, Colour frame, Colour fill) const {
    canvas_.Box(Rect::Between(mapping_.ToDevice(box.low), mapping_.ToDevice(box.high)), frame, fill);
}

void PlotCanvas::GridLine(Point from, Point to) const {
    canvas_.GridLine(mapping_.ToDevice(from), mapping_.ToDevice(to));
}

}  // namespace qarv::graph
