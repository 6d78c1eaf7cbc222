// Points, rectangles, and the way from a plot's coordinates to a device's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qarv::graph {

// Cuts towards zero, as a cast does, but is defined for every number: data files and users supply wild ones.
template <typename Integer = int>
[[nodiscard]] Integer Truncated(double value) {
    constexpr double kLimit = sizeof(Integer) < 8 ? 1e9 : 1e17;  // Leaves room for adding two.
    return std::isnan(value) ? 0 : static_cast<Integer>(std::clamp(value, -kLimit, kLimit));
}

// The start of part i, of n equal parts of a length.
[[nodiscard]] constexpr int PartOf(int length, int i, int n) {
    return static_cast<int>(std::int64_t{length} * i / n);
}

struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

// Holds its low corner, but not its high one.
struct Rect {
    Point low;
    Point high;

    [[nodiscard]] static Rect Between(Point a, Point b) {
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }

    [[nodiscard]] int Width() const { return high.x - low.x; }
    [[nodiscard]] int Height() const { return high.y - low.y; }
    [[nodiscard]] bool Contains(Point p) const { return p.x >= low.x && p.x < high.x && p.y >= low.y && p.y < high.y; }
};

// Plot coordinates are logical units from the plot's lower-left corner, with y upwards. A device's y runs downwards.
struct Mapping {
    Point origin;      // On the device.
    double scale = 1;  // Device units to one logical unit.

    [[nodiscard]] int ToDevice(int length) const { return Truncated(std::round(length * scale)); }
    [[nodiscard]] int ToPlot(int length) const { return Truncated(std::round(length / scale)); }
    [[nodiscard]] Point ToDevice(Point p) const { return {origin.x + ToDevice(p.x), origin.y - ToDevice(p.y)}; }
    [[nodiscard]] Point ToPlot(Point p) const { return {ToPlot(p.x - origin.x), ToPlot(origin.y - p.y)}; }
};

}  // namespace qarv::graph
