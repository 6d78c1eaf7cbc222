#include "graph/core/viewport.h"

namespace qarv::graph {
namespace {

constexpr int kThinnestBand = 6;
constexpr int kMostTimeDivisions = 31;
constexpr int kMostYDivisions = 24;

// What one raw count is worth: zooming in any further would show nothing new.
double FinestStep(const CDataLine& line) {
    const bool hasBytes = line.Header().strategy == Strategy::Analogue || line.IsStatistical();
    return std::abs(line.Scale().range) / (hasBytes ? kByteFullScale : kWordFullScale);
}

// A layout may have made more divisions than the user may add.
int ChangedCount(int count, int change, int most) {
    return std::clamp(count + change, 1, std::max(count, most));
}

}  // namespace

std::vector<Axis> Viewport::EligibleAxes(const AxisLines& lines) const {
    std::vector<Axis> axes;
    if (lines[kLeft] && zoomAxes != ZoomAxes::Right) axes.push_back(kLeft);
    if (lines[kRight] && zoomAxes != ZoomAxes::Left) axes.push_back(kRight);
    return axes;
}

void Viewport::StartAfresh() {
    shown = previous;
    changed = {};
}

void Viewport::SetSpan(Seconds span) {
    shown.time.span = std::min(span, kLongestSpan);
    changed.time = true;
}

void Viewport::ZoomOutValues(const AxisLines& lines) {
    for (const Axis axis : EligibleAxes(lines)) {
        shown.values[axis].top = shown.values[axis].ValueAt(std::max(yDivisions, 1));
        changed.values[axis] = true;
    }
}

void Viewport::ZoomTo(const Rect& band, Size plot, const AxisLines& lines) {
    changed.time = band.Width() >= kThinnestBand;
    if (changed.time) {
        shown.time = {TimeFrom(shown.time.start, shown.time.Share(band.low.x, plot.width)),
                      shown.time.Share(band.Width(), plot.width)};
    }

    changed.values.fill(band.Height() >= kThinnestBand);
    if (band.Height() < kThinnestBand) return;
    for (const Axis axis : EligibleAxes(lines)) {
        ValueRange& values = shown.values[axis];
        const double height = plot.height;
        values = {values.ValueAt(band.low.y / height), values.ValueAt(band.high.y / height)};
        values.top = std::max(values.top, static_cast<float>(values.bottom + FinestStep(*lines[axis])));
    }
}

// A little less than a division back, and a little more on, so that aligning lands on the neighbouring one.
void Viewport::MoveLeft(Stride stride) {
    const Seconds division = std::max(shown.time.Share(9, 10 * std::max(timeDivisions, 1)), 1s);
    shown.time.start = TimeFrom(shown.time.start, stride == Stride::Page ? -shown.time.span : -division);
}

void Viewport::MoveRight(Stride stride) {
    const Seconds division = shown.time.Share(11, 10 * std::max(timeDivisions, 1));
    shown.time.start = TimeFrom(shown.time.start, stride == Stride::Page ? shown.time.span : division);
}

void Viewport::MoveValues(int direction, Stride stride, const AxisLines& lines) {
    const double fraction = static_cast<double>(direction) / (stride == Stride::Page ? 1 : std::max(yDivisions, 1));
    for (const Axis axis : EligibleAxes(lines)) {
        ValueRange& values = shown.values[axis];
        values = {values.ValueAt(fraction), values.ValueAt(1 + fraction)};
    }
}

void Viewport::Recall(const AxisLines& lines) {
    for (const Axis axis : EligibleAxes(lines)) changed.values[axis] = changed.time = true;
    shown = stored;
}

void Viewport::SetRange(const GraphRange& range) {
    changed.time = range.time != shown.time;
    for (const Axis axis : kAxes) changed.values[axis] = range.values[axis] != shown.values[axis];
    shown = range;
}

void Viewport::ChangeTimeDivisions(int change) {
    timeDivisions = ChangedCount(timeDivisions, change, kMostTimeDivisions);
}

void Viewport::ChangeYDivisions(int change) {
    const double before = std::max(yDivisions, 1);
    yDivisions = ChangedCount(yDivisions, change, kMostYDivisions);
    for (ValueRange& values : shown.values) values.top = values.ValueAt(yDivisions / before);
}

void Viewport::ChangeTimeStep(StepChoice choice) {
    const int divisions = std::max(timeDivisions, 1);
    const Seconds division = shown.time.span / divisions;
    step = choice == StepChoice::Larger ? NextLargerTimeStep(division) : NextSmallerTimeStep(division);
    shown.time.span = std::min(step.Length() * divisions, kLongestSpan);
}

void Viewport::ChangeValueStep(StepChoice choice, const AxisLines& lines) {
    for (const Axis axis : kAxes) {
        if (lines[axis]) shown.values[axis] = RoundValues(shown.values[axis], std::max(yDivisions, 1), choice);
    }
}

TimeStep SpanAsCount(Seconds span) {
    TimeUnit unit = TimeUnit::Month;
    while (unit != TimeUnit::Second && span <= 2 * LengthOf(unit)) unit = TimeUnit{static_cast<int>(unit) - 1};
    return {unit, static_cast<int>(span / LengthOf(unit))};
}

}  // namespace qarv::graph
