#include "common/formats/dates.h"

#include <fmt/format.h>

#include <algorithm>

namespace qarv {
namespace {

using Days = std::chrono::duration<std::int64_t, std::chrono::days::period>;

constexpr int kDaysInFourYears = 4 * 365 + 1;
constexpr int kThursday = 3;

bool IsMonth(int month) {
    return month >= 1 && month <= 12;
}

void StepToNextMonth(DateTime& date) {
    date.day = 1;
    if (++date.month > 12) {
        date.month = 1;
        ++date.year;
    }
}

void StepToPreviousMonth(DateTime& date) {
    if (date.month > 1) {
        --date.month;
    } else {
        date.month = 12;
        --date.year;
    }
    date.day = static_cast<std::uint16_t>(NoOfDaysIn(date.month, date.year));
}

DateTime AddDays(DateTime date, std::int64_t days) {
    // The calendar repeats every four years, so only the remainder needs walking.
    date.year = static_cast<std::uint16_t>(date.year + days / kDaysInFourYears * 4);
    days %= kDaysInFourYears;

    while (days > 0) {
        const int leftInMonth = std::max(NoOfDaysIn(date.month, date.year) - date.day, 0);
        if (days <= leftInMonth) break;
        days -= leftInMonth + 1;
        StepToNextMonth(date);
    }
    while (days < 0 && date.day + days < 1) {
        days += date.day;
        StepToPreviousMonth(date);
    }
    date.day = static_cast<std::uint16_t>(date.day + days);
    return date;
}

}  // namespace

DateTime ReadDateTime(ByteReader& in) {
    return {in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16()};
}

void WriteDateTime(ByteWriter& out, const DateTime& time) {
    out.U16(time.year).U16(time.month).U16(time.day).U16(time.hour).U16(time.minute).U16(time.second);
}

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const auto field = [](int value) { return static_cast<std::uint16_t>(value); };
    return {field(year), field(month), field(day), field(hour), field(minute), field(second)};
}

DateTime ToDateTime(LocalTime time) {
    constexpr DateTime kEpoch{1970, 1, 1};
    return TimeFrom(kEpoch, std::chrono::floor<Seconds>(time.time_since_epoch()));
}

bool IsValid(const DateTime& time) {
    return IsMonth(time.month) && time.day >= 1 && time.day <= NoOfDaysIn(time.month, time.year) && time.hour < 24 &&
           time.minute < 60 && time.second < 60;
}

Seconds TimeOfDay(const DateTime& time) {
    return std::chrono::hours(time.hour) + std::chrono::minutes(time.minute) + Seconds(time.second);
}

DateTime StartOfDay(const DateTime& time) {
    return {time.year, time.month, time.day};
}

int NoOfDaysIn(int month, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0) return 29;
    return IsMonth(month) ? kDays[month - 1] : 30;
}

std::int32_t DateFactor(const DateTime& time) {
    const auto leapDaysUpTo = [](int year) { return year / 4 - (year / 100 + 1) * 3 / 4; };
    const int withLongMonths = 365 * time.year + 31 * (time.month - 1) + time.day;
    if (time.month == 1 || time.month == 2) return withLongMonths + leapDaysUpTo(time.year - 1);
    const int missingFromShortMonths = (4 * time.month + 23) / 10;
    return withLongMonths + leapDaysUpTo(time.year) - missingFromShortMonths;
}

DateTime TimeFrom(const DateTime& time, Seconds offset) {
    const Seconds sinceMidnight = TimeOfDay(time) + offset;
    const Days days = std::chrono::floor<Days>(sinceMidnight);
    const auto seconds = static_cast<int>((sinceMidnight - days).count());
    const DateTime date = AddDays(time, days.count());
    return MakeDateTime(date.year, date.month, date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

Seconds operator-(const DateTime& a, const DateTime& b) {
    return Days(DateFactor(a) - DateFactor(b)) + TimeOfDay(a) - TimeOfDay(b);
}

std::int32_t DTSub(const DateTime& a, const DateTime& b) {
    constexpr Seconds kLimit{214'748'364};
    return static_cast<std::int32_t>(std::clamp(a - b, -kLimit, kLimit).count());
}

int DayOfWeek(const DateTime& time) {
    return (DateFactor(time) % 7 + 12) % 7;
}

int WeekOfYear(const DateTime& time) {
    const DateTime newYear{time.year, 1, 1};
    const int dayOfYear = static_cast<std::uint16_t>(DateFactor(time) - DateFactor(newYear));
    const int firstWeekday = DayOfWeek(newYear);

    const int week = (firstWeekday + dayOfYear) / 7 + (firstWeekday <= kThursday ? 1 : 0);
    if (week == 0) return WeekOfYear(MakeDateTime(time.year - 1, 12, 31));

    const int thursday = dayOfYear - DayOfWeek(time) + kThursday;
    return thursday >= (time.year % 4 == 0 ? 366 : 365) ? 1 : week;
}

std::string StartTimeSwitch(const DateTime& start) {
    return fmt::format("/s:{:02}:{:02}:{:02},{:02}/{:02}/{:04}", start.hour, start.minute, start.second, start.day,
                       start.month, start.year);
}

}  // namespace qarv
