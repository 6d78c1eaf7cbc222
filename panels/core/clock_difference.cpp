#include "panels/core/clock_difference.h"

#include <cmath>
#include <cstdlib>

#include "common/formats/byte_reader.h"

namespace qarv::panels {
namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

std::int32_t Floor(double value) {
    return static_cast<std::int32_t>(std::floor(value));
}

ClockReading ReadReading(ByteReader& in) {
    ClockReading reading;
    reading.year = in.U16();
    reading.month = in.U16();
    reading.day = in.U16();
    reading.hour = in.U16();
    reading.minute = in.U16();
    reading.second = in.U16();
    return reading;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
    const std::int32_t base = 365 * year + day + 31 * (month - 1);
    // January and February count with the year before.
    if (month == 1 || month == 2) {
        const int centuries = (year - 1) / 100 + 1;
        return base + (year - 1) / 4 - Floor(0.75 * centuries);
    }
    const int centuries = year / 100 + 1;
    return base - Floor(0.4 * month + 2.3) + year / 4 - Floor(0.75 * centuries);
}

std::int32_t SecondsBetween(const ClockReading& a, const ClockReading& b) {
    return (DayNumber(a.year, a.month, a.day) - DayNumber(b.year, b.month, b.day)) * kSecondsPerDay +
           (a.hour - b.hour) * 3600 + (a.minute - b.minute) * 60 + (a.second - b.second);
}

ClockDifference DifferenceOf(std::int32_t seconds) {
    struct Step {
        std::int32_t length;
        DifferenceUnit unit;
    };
    constexpr Step kSteps[] = {{31'536'000, DifferenceUnit::Years},
                               {kSecondsPerDay, DifferenceUnit::Days},
                               {3600, DifferenceUnit::Hours},
                               {60, DifferenceUnit::Minutes}};
    const std::int64_t magnitude = std::llabs(std::int64_t{seconds});
    for (const Step& step : kSteps) {
        if (magnitude >= step.length) return {static_cast<std::int32_t>(seconds / step.length), step.unit};
    }
    return {seconds, DifferenceUnit::Seconds};
}

std::optional<ClockCheck> ReadClockCheck(ByteView data) {
    ByteReader in(data);
    ClockCheck check{.logger = ReadReading(in), .pc = ReadReading(in)};
    if (!in.Ok()) return std::nullopt;
    return check;
}

}  // namespace qarv::panels
