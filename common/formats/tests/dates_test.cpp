#include "common/formats/dates.h"

#include <gtest/gtest.h>

#include "tests/builders/printers.h"

namespace qarv {
namespace {

namespace chrono = std::chrono;

// The standard library's calendar is the judge.
TEST(Dates, AgreeWithTheCalendarFrom1901To2099) {
    constexpr DateTime kOrigin{2000, 1, 1, 12, 0, 0};
    constexpr chrono::sys_days kOriginDay = 2000y / 1 / 1;
    EXPECT_EQ(DateFactor(kOrigin), 730485);

    for (chrono::sys_days day = 1901y / 1 / 8; day < 2099y / 12 / 31; day += chrono::days(1)) {
        const chrono::year_month_day civil(day);
        const DateTime date = MakeDateTime(int{civil.year()}, unsigned{civil.month()}, unsigned{civil.day()}, 12);
        const int weekday = static_cast<int>(chrono::weekday(day).iso_encoding()) - 1;
        const chrono::sys_days thursday = day + chrono::days(3 - weekday);
        const chrono::sys_days newYear = chrono::year_month_day(thursday).year() / 1 / 1;

        ASSERT_EQ(date - kOrigin, day - kOriginDay);
        ASSERT_EQ(TimeFrom(kOrigin, day - kOriginDay), date);
        ASSERT_EQ(DayOfWeek(date), weekday);
        ASSERT_EQ(WeekOfYear(date), (thursday - newYear).count() / 7 + 1) << testing::PrintToString(date);
    }
}

TEST(Dates, CrossMidnightBothWays) {
    EXPECT_EQ(TimeFrom({1999, 12, 31, 23, 59, 59}, 1s), (DateTime{2000, 1, 1}));
    EXPECT_EQ(TimeFrom({2000, 3, 1}, -1s), (DateTime{2000, 2, 29, 23, 59, 59}));
    EXPECT_EQ(TimeFrom({2000, 3, 1}, -24h), (DateTime{2000, 2, 29}));
}

TEST(Dates, TheLibrarysOwnRules) {
    EXPECT_EQ(DTSub({2010, 1, 1}, {2000, 1, 1}), 214748364);
    EXPECT_EQ(DTSub({2000, 1, 1}, {2010, 1, 1}), -214748364);
    EXPECT_EQ(NoOfDaysIn(2, 1900), 29);
    EXPECT_EQ(NoOfDaysIn(13, 2001), 30);
}

TEST(Dates, NonsenseIsInvalidButHarmless) {
    for (const DateTime date :
         {DateTime{}, DateTime{2001, 2, 29}, DateTime{65535, 65535, 65535, 65535, 65535, 65535}}) {
        EXPECT_FALSE(IsValid(date));
        std::ignore = WeekOfYear(TimeFrom(date, date - DateTime{2000, 1, 1}));
        std::ignore = WeekOfYear(date);
    }
}

}  // namespace

TEST(Dates, StartTimeSwitchPadsEveryField) {
    EXPECT_EQ(StartTimeSwitch(MakeDateTime(2026, 3, 4, 5, 6, 7)), "/s:05:06:07,04/03/2026");
    EXPECT_EQ(StartTimeSwitch(MakeDateTime(1999, 12, 31, 23, 59, 58)), "/s:23:59:58,31/12/1999");
}

}  // namespace qarv
