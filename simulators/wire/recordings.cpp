#include "simulators/wire/recordings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qarv::sim {

namespace {

// Demand through the day, 0 to 1: a morning peak at 7:30 and a broader evening one at 19:00.
double Demand(double hours) {
    const auto peak = [&](double at, double width) {
        const double distance = std::remainder(hours - at, 24.0);
        return std::exp(-distance * distance / (2 * width * width));
    };
    return std::clamp(0.1 + 0.8 * peak(7.5, 1.2) + 0.6 * peak(19.0, 2.0), 0.0, 1.0);
}

}  // namespace

std::vector<std::uint8_t> DailyCurve(Curve curve, DeviceTime start, std::chrono::seconds interval, std::size_t count) {
    std::vector<std::uint8_t> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceTime at = start + interval * static_cast<long>(i);
        const double hours = std::chrono::duration<double, std::ratio<3600>>(at - Midnight(at)).count();
        // A small ripple that repeats, so that the same recording comes out of every run.
        const double ripple = 3 * std::sin(static_cast<double>(i) * 2.399);
        const double demand = Demand(hours);
        const double value = curve == Curve::Pressure ? 200 - 90 * demand + ripple : 20 + 200 * demand + ripple;
        values.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 254L)));
    }
    return values;
}

}  // namespace qarv::sim
