// How far a VSK logger's clock is from the PC's, as the global settings panel reports it.
#pragma once

#include <cstdint>
#include <optional>

#include "common/base/bytes.h"

namespace qarv::panels {

struct ClockReading {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Days on a continuous scale, with the leap years of the Gregorian calendar.
[[nodiscard]] std::int32_t DayNumber(int year, int month, int day);
[[nodiscard]] std::int32_t SecondsBetween(const ClockReading& a, const ClockReading& b);

enum class DifferenceUnit { Seconds, Minutes, Hours, Days, Years };

// The logger's lead on the PC, in whole units of the largest unit that it reaches; zero for the same time.
struct ClockDifference {
    std::int32_t count = 0;  // Negative when the logger is behind.
    DifferenceUnit unit = DifferenceUnit::Seconds;
};

[[nodiscard]] ClockDifference DifferenceOf(std::int32_t seconds);

// The clock table: the logger's date and time and the PC's, taken together, each as six 16-bit numbers. None when the
// table is too short.
struct ClockCheck {
    ClockReading logger;
    ClockReading pc;
};
[[nodiscard]] std::optional<ClockCheck> ReadClockCheck(ByteView data);

}  // namespace qarv::panels
