// The window of time and values that a graph shows.
#pragma once

#include <array>

#include "common/formats/dates.h"
#include "graph/core/geometry.h"

namespace qarv::graph {

enum Axis : std::uint8_t { kLeft, kRight };
inline constexpr std::array kAxes{kLeft, kRight};

template <typename T>
using PerAxis = std::array<T, kAxes.size()>;

// A graph document has 32 bits for a span.
inline constexpr Seconds kLongestSpan{INT32_MAX};

struct TimeRange {
    DateTime start;
    Seconds span{};

    [[nodiscard]] DateTime End() const { return TimeFrom(start, span); }

    // So many parts of the span, out of a whole.
    [[nodiscard]] Seconds Share(int parts, int whole) const {
        return Seconds{Truncated<std::int64_t>(static_cast<double>(span.count()) * parts / whole)};
    }

    bool operator==(const TimeRange&) const = default;
};

struct ValueRange {
    float bottom = 0;
    float top = 100;

    [[nodiscard]] double Height() const { return double{top} - bottom; }

    // The bottom is at fraction 0 and the top at 1.
    [[nodiscard]] double FractionOf(double value) const { return (value - bottom) / Height(); }
    [[nodiscard]] float ValueAt(double fraction) const { return static_cast<float>(bottom + fraction * Height()); }

    bool operator==(const ValueRange&) const = default;
};

struct GraphRange {
    TimeRange time{{1997, 1, 1}, std::chrono::weeks{1}};
    PerAxis<ValueRange> values;

    bool operator==(const GraphRange&) const = default;
};

}  // namespace qarv::graph
