// The simulators' own calendar: a device's clock and the times in its recordings.
#pragma once

#include <chrono>
#include <cstdint>

namespace qarv::sim {

using DeviceTime = std::chrono::sys_seconds;

struct CivilTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 0 for Sunday.
};

[[nodiscard]] DeviceTime MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
[[nodiscard]] CivilTime Split(DeviceTime time);
[[nodiscard]] DeviceTime Midnight(DeviceTime time);

}  // namespace qarv::sim
