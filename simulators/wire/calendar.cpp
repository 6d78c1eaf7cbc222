#include "simulators/wire/calendar.h"

namespace qarv::sim {

using namespace std::chrono;

DeviceTime MakeTime(int year, int month, int day, int hour, int minute, int second) {
    const sys_days date = std::chrono::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day);
    return DeviceTime(date) + hours(hour) + minutes(minute) + seconds(second);
}

CivilTime Split(DeviceTime time) {
    const sys_days date = floor<days>(time);
    const year_month_day ymd(date);
    const hh_mm_ss clock(time - date);
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count()),
            static_cast<int>(weekday(date).c_encoding())};
}

DeviceTime Midnight(DeviceTime time) {
    return floor<days>(time);
}

}  // namespace qarv::sim
