#include "graph/core/annotation.h"

#include "common/base/text.h"

namespace qarv::graph {
namespace {

constexpr int kSmallestBox = 20;
constexpr int kBoxPadding = 5;

}  // namespace

std::optional<Rect> CAnnotation::Bar(const PlotFrame& frame) const {
    const auto place = Place(frame);
    if (!place) return std::nullopt;
    return Rect{Turned(Point{*place, 0}), Turned(Point{*place, Turned(frame.size).y})};
}

std::optional<Rect> CAnnotation::Box(const PlotFrame& frame) const {
    const auto place = Place(frame);
    if (!place) return std::nullopt;
    const auto [across, along] = Turned(boxSize);
    const int centre = PartOf(Turned(frame.size).y, boxPosition, 100);
    const int edge = isFlipped ? *place - across : *place;
    // A box to the right of a vertical bar leaves the bar's own column to the bar.
    const int near = IsVertical() && !isFlipped ? edge + 1 : edge;
    return Rect{Turned(Point{near, centre - along / 2}), Turned(Point{edge + across, centre + along / 2})};
}

bool CAnnotation::HitTestBar(const PlotFrame& frame, Point point) const {
    const auto place = Place(frame);
    if (!place) return false;
    const int reach = lineWidth / 2 + 1;
    return Rect{{*place - reach, 0}, {*place + reach, Turned(frame.size).y}}.Contains(Turned(point));
}

bool CAnnotation::HitTestBox(const PlotFrame& frame, Point point) const {
    const auto box = Box(frame);
    if (!box || !box->Contains(point)) return false;
    return Turned(point).x != *Place(frame) - (isFlipped ? 1 : 0);  // Its edge at the bar is the bar's.
}

void CAnnotation::DrawBar(const PlotCanvas& canvas, const PlotFrame& frame) const {
    if (const auto bar = Bar(frame)) canvas.Line(bar->low, bar->high, {lineColour, PenStyle::Solid, lineWidth});
}

void CAnnotation::DrawBox(const PlotCanvas& canvas, const PlotFrame& frame) const {
    const auto box = Box(frame);
    if (!box) return;
    canvas.Box(*box, lineColour, boxColour);
    const auto lines = Split(text, "\r\n");
    const int count = static_cast<int>(lines.size());
    for (int i = 0; const std::string& line : lines) {
        const int drop = kBoxPadding / 2 + PartOf(box->Height() - kBoxPadding, i++, count);
        canvas.Write({box->low.x + kBoxPadding - kBoxPadding / 2, box->high.y - drop}, line, lineColour);
    }
}

void CAnnotation::FitBoxToText(const PlotCanvas& canvas, int lineHeight) {
    Size textSize;
    for (const std::string& line : Split(text, "\r\n")) {
        textSize = {std::max(textSize.width, canvas.TextWidth(line)), textSize.height + lineHeight};
    }
    boxSize = {std::max(textSize.width + kBoxPadding, kSmallestBox),
               std::max(textSize.height + kBoxPadding, kSmallestBox)};
}

void CAnnotation::SetGrabPoint(Point point) {
    grabPoint_ = point;
    grabPosition_ = boxPosition;
}

void CAnnotation::MoveBox(const PlotFrame& frame, Point point) {
    const double moved = Turned(point).y - Turned(grabPoint_).y;
    boxPosition = std::clamp(Truncated(grabPosition_ + moved * 100 / Turned(frame.size).y), 0, 100);
    if (const auto place = Place(frame)) isFlipped = Turned(point).x < *place;
}

void CVerticalAnnotation::MoveBar(const PlotFrame& frame, Point point) {
    time = TimeFrom(frame.range.time.start, frame.range.time.Share(point.x, frame.size.width));
}

std::optional<int> CVerticalAnnotation::Place(const PlotFrame& frame) const {
    const auto& [start, span] = frame.range.time;
    const Seconds elapsed = time - start;
    if (elapsed < 0s || elapsed > span || span == 0s) return std::nullopt;
    return static_cast<int>(elapsed * frame.size.width / span);
}

void CHorizontalAnnotation::MoveBar(const PlotFrame& frame, Point point) {
    level = frame.range.values[axis].ValueAt(static_cast<double>(point.y) / frame.size.height);
}

std::optional<int> CHorizontalAnnotation::Place(const PlotFrame& frame) const {
    const ValueRange& values = frame.range.values[axis];
    if (!(level >= values.bottom && level <= values.top)) return std::nullopt;
    return Truncated(values.FractionOf(level) * frame.size.height);
}

CHorizontalAnnotation* OnAxis(CAnnotation& annotation, Axis axis) {
    auto* horizontal = dynamic_cast<CHorizontalAnnotation*>(&annotation);
    return horizontal && horizontal->axis == axis ? horizontal : nullptr;
}

}  // namespace qarv::graph
