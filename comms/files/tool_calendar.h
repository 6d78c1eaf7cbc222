// The calendar of the logger's clock as the logger tools count it.
#pragma once

#include <cstdint>

#include "common/formats/dates.h"

namespace qarv::comms {

// The Gregorian calendar, as the logger tools count it; months outside 1 to 12 have 31 days.
[[nodiscard]] int DaysInMonth(int month, int year);
[[nodiscard]] DateTime AddSecondsToDateTime(DateTime time, std::int64_t seconds);

}  // namespace qarv::comms
