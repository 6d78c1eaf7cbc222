// Dates and times as loggers and data files hold them: local, in whole seconds, with no zone or summer time.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

#include "common/base/clock.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv {

// The unit of logging intervals.
using Tenths = std::chrono::duration<std::int64_t, std::deci>;

// One read from a file may hold any numbers. The functions below accept those too, and never overflow.
struct DateTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;

    // The check takes the 0 that a defaulted comparison's result is read against for a pointer.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    auto operator<=>(const DateTime&) const = default;
};

inline constexpr std::size_t kDateTimeSize = 12;

[[nodiscard]] DateTime ReadDateTime(ByteReader& in);
void WriteDateTime(ByteWriter& out, const DateTime& time);

[[nodiscard]] DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
[[nodiscard]] DateTime ToDateTime(LocalTime time);

// Whether the calendar has that day and the day that time.
[[nodiscard]] bool IsValid(const DateTime& time);

[[nodiscard]] Seconds TimeOfDay(const DateTime& time);
[[nodiscard]] DateTime StartOfDay(const DateTime& time);

// Every fourth year is a leap year here, which is right from 1901 to 2099. A month that does not exist has 30 days.
[[nodiscard]] int NoOfDaysIn(int month, int year);

// A day number: consecutive days of the Gregorian calendar differ by one.
[[nodiscard]] std::int32_t DateFactor(const DateTime& time);

// Moves through the months of NoOfDaysIn.
[[nodiscard]] DateTime TimeFrom(const DateTime& time, Seconds offset);

// Exact over any span.
[[nodiscard]] Seconds operator-(const DateTime& a, const DateTime& b);

// a - b as the data file library exports it: limited to about 6.8 years, so that its tenths fit 32 bits.
[[nodiscard]] std::int32_t DTSub(const DateTime& a, const DateTime& b);

// 0 is Monday and 6 Sunday.
[[nodiscard]] int DayOfWeek(const DateTime& time);

// Weeks start on Monday; week 1 holds the year's first Thursday.
[[nodiscard]] int WeekOfYear(const DateTime& time);

// "/s:hh:mm:ss,dd/mm/yyyy", the switch with which Graph and Values start each other at a time.
[[nodiscard]] std::string StartTimeSwitch(const DateTime& start);

}  // namespace qarv
