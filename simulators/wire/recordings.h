// Realistic recordings for the simulated loggers: a water main's pressure and flow over the days.
#pragma once

#include <cstdint>
#include <vector>

#include "simulators/wire/calendar.h"

namespace qarv::sim {

enum class Curve {
    Pressure,  // Highest at night, when little is drawn; lowest at the morning and evening peaks.
    Flow,      // The other way round.
};

// One-byte values (0 to 254) of count samples from start, one each interval.
[[nodiscard]] std::vector<std::uint8_t> DailyCurve(Curve curve, DeviceTime start, std::chrono::seconds interval,
                                                   std::size_t count);

}  // namespace qarv::sim
