// What part of the data a graph shows and how its axes are divided, with the commands that zoom and move it.
#pragma once

#include "graph/core/data_line.h"

namespace qarv::graph {

enum class ZoomAxes { Left = 1, Right = 2, Both = 3 };

// A move goes by about a division, or by the whole plot.
enum class Stride { Division, Page };

// Which axes must be divided and rounded afresh by the next layout.
struct ChangedMarks {
    bool time = true;
    PerAxis<bool> values{true, true};

    [[nodiscard]] static ChangedMarks None() { return {false, {false, false}}; }
};

struct Viewport {
    GraphRange shown;
    GraphRange previous;  // As the user last asked for it, before rounding. A new size starts again from this.
    GraphRange stored;    // For Set and Recall.
    ChangedMarks changed;
    int timeDivisions = 0;
    int yDivisions = 0;
    TimeStep step;
    ZoomAxes zoomAxes = ZoomAxes::Both;

    // The axes that have a line and that zooming and moving act on.
    [[nodiscard]] std::vector<Axis> EligibleAxes(const AxisLines& lines) const;

    // Call after a change of the shown range that should outlast a change of size.
    void Keep() { previous = shown; }
    void StartAfresh();

    void SetSpan(Seconds span);
    void SetTimeScale(Seconds division) { SetSpan(division * std::max(timeDivisions, 1)); }
    void ZoomOutTime() { SetTimeScale(shown.time.span); }
    void ZoomOutValues(const AxisLines& lines);

    // Zooms to a rectangle of a plot of that size. One too thin to be meant leaves that direction alone.
    void ZoomTo(const Rect& band, Size plot, const AxisLines& lines);

    void MoveLeft(Stride stride);
    void MoveRight(Stride stride);
    void MoveValues(int direction, Stride stride, const AxisLines& lines);
    void Recall(const AxisLines& lines);

    // Marks only what differs.
    void SetRange(const GraphRange& range);

    // A division more or less, with the same step.
    void ChangeTimeDivisions(int change);
    void ChangeYDivisions(int change);

    // The same divisions, with the next step.
    void ChangeTimeStep(StepChoice choice);
    void ChangeValueStep(StepChoice choice, const AxisLines& lines);
};

// A span as Set Range offers it: in the largest unit of which it holds more than two.
[[nodiscard]] TimeStep SpanAsCount(Seconds span);

}  // namespace qarv::graph
