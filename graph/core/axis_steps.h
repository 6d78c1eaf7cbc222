// Choosing readable steps for the divisions of the time axis and of the value axes.
#pragma once

#include "graph/core/graph_range.h"

namespace qarv::graph {

enum class TimeUnit { Second, Minute, Hour, Day, Week, Month };
inline constexpr int kTimeUnitCount = 6;

// A month is a twelfth of 365 days here.
[[nodiscard]] Seconds LengthOf(TimeUnit unit);

// One division of the time axis.
struct TimeStep {
    TimeUnit unit = TimeUnit::Day;
    int multiple = 1;

    [[nodiscard]] Seconds Length() const { return LengthOf(unit) * multiple; }

    bool operator==(const TimeStep&) const = default;
};

// The shortest step that is at least as long as the division; the longest is one month.
[[nodiscard]] TimeStep TimeStepFor(Seconds division);
[[nodiscard]] TimeStep NextLargerTimeStep(Seconds division);
[[nodiscard]] TimeStep NextSmallerTimeStep(Seconds division);

// Snaps to the nearest multiple of a second, minute or hour step, and back to the start of a day, week or month.
[[nodiscard]] DateTime AlignTime(const DateTime& time, TimeStep step);

enum class StepChoice { Fitting, Larger, Smaller };

// A range whose divisions are 1, 2 or 5 times a power of ten, and whose bottom is a whole number of them.
[[nodiscard]] ValueRange RoundValues(ValueRange range, int divisions, StepChoice choice = StepChoice::Fitting);

}  // namespace qarv::graph
