#include "comms/files/tool_calendar.h"

namespace qarv::comms {
namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;

}  // namespace

int DaysInMonth(int month, int year) {
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

DateTime AddSecondsToDateTime(DateTime time, std::int64_t seconds) {
    constexpr std::int64_t kDay = 86400;
    std::int64_t t = time.hour * kHour + time.minute * kMinute + time.second + seconds;
    int day = time.day;
    int month = time.month;
    int year = time.year;
    while (t < 0) {
        t += kDay;
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day = DaysInMonth(month, year);
        }
    }
    for (; t >= kDay; t -= kDay) {
        if (++day > DaysInMonth(month, year)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return MakeDateTime(year, month, day, static_cast<int>(t / kHour), static_cast<int>(t / kMinute % 60),
                        static_cast<int>(t % 60));
}

}  // namespace qarv::comms
