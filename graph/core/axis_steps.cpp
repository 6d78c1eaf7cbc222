#include "graph/core/axis_steps.h"

#include <ranges>
#include <vector>

namespace qarv::graph {
namespace {

// In rising order. The multiples divide a minute, an hour or a day evenly.
std::vector<TimeStep> AllTimeSteps() {
    std::vector<TimeStep> steps;
    for (const TimeUnit unit : {TimeUnit::Second, TimeUnit::Minute}) {
        for (const int multiple : {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30}) steps.push_back({unit, multiple});
    }
    for (const int multiple : {1, 2, 3, 4, 6, 8, 12}) steps.push_back({TimeUnit::Hour, multiple});
    for (const TimeUnit unit : {TimeUnit::Day, TimeUnit::Week, TimeUnit::Month}) steps.push_back({unit, 1});
    return steps;
}

// Each of 1, 2 and 5 times a power of ten, as a number that counts them: 0 is 1, 1 is 2, 2 is 5, 3 is 10.
double ValueStepNumbered(int number) {
    const int decade = Truncated(std::floor(number / 3.0));
    return std::pow(10.0, decade) * std::array{1, 2, 5}[static_cast<std::size_t>(number - 3 * decade)];
}

// The number of the smallest such step that is not below this one, give or take a float's rounding.
int ValueStepNumber(double step) {
    const double exponent = std::log10(std::clamp(std::abs(step), 1e-37, 1e39));
    const double fraction = exponent - std::floor(exponent);
    const int withinDecade = fraction < 0.00001 ? 0 : fraction < 0.30104 ? 1 : fraction < 0.69898 ? 2 : 3;
    return 3 * Truncated(std::floor(exponent)) + withinDecade;
}

double ValueStep(double step, StepChoice choice) {
    const int number = ValueStepNumber(step);
    if (choice == StepChoice::Fitting) return std::max(ValueStepNumbered(number), 1e-9);
    return std::max(ValueStepNumbered(choice == StepChoice::Larger ? number + 1 : number - 1), 1e-5);
}

}  // namespace

Seconds LengthOf(TimeUnit unit) {
    constexpr std::array<Seconds, kTimeUnitCount> kLengths{1s, 1min, 1h, 24h, 7 * 24h, 365 * 24h / 12};
    return kLengths[static_cast<std::size_t>(unit)];
}

TimeStep TimeStepFor(Seconds division) {
    const auto steps = AllTimeSteps();
    const auto step = std::ranges::lower_bound(steps, division, {}, &TimeStep::Length);
    return step == steps.end() ? steps.back() : *step;
}

TimeStep NextLargerTimeStep(Seconds division) {
    return TimeStepFor(division + 1s);
}

TimeStep NextSmallerTimeStep(Seconds division) {
    const auto steps = AllTimeSteps();
    const auto step = std::ranges::lower_bound(steps, std::min(division, steps.back().Length()), {}, &TimeStep::Length);
    return step == steps.begin() ? *step : *std::prev(step);
}

DateTime AlignTime(const DateTime& time, TimeStep step) {
    const DateTime midnight = StartOfDay(time);
    switch (step.unit) {
        case TimeUnit::Day: return midnight;
        case TimeUnit::Week: return TimeFrom(midnight, -24h * DayOfWeek(midnight));
        case TimeUnit::Month: return {time.year, time.month, 1};
        default: break;
    }
    const std::int64_t units = TimeOfDay(time) / LengthOf(step.unit);
    const std::int64_t past = units % step.multiple;
    const std::int64_t aligned = units - past + (past > step.multiple / 2 ? step.multiple : 0);
    return TimeFrom(midnight, LengthOf(step.unit) * aligned);
}

ValueRange RoundValues(ValueRange range, int divisions, StepChoice choice) {
    if (range.top == range.bottom) range.top = std::abs(range.bottom) * 1.1f;
    if (range.top == range.bottom) range.top = range.bottom + 0.5f;
    const double step = ValueStep(range.Height() / divisions, choice);

    // A bottom that was rounded before may lie a hair below its step, and must not slip down another one.
    const double steps = range.bottom / step;
    const double nearest = std::round(steps);
    const double bottom = (static_cast<float>(nearest * step) == range.bottom ? nearest : std::floor(steps)) * step;
    const ValueRange rounded{static_cast<float>(bottom), static_cast<float>(bottom + divisions * step)};
    return std::isfinite(rounded.Height()) ? rounded : ValueRange{};
}

}  // namespace qarv::graph
