#include "comms/files/interval_lists.h"

#include <gtest/gtest.h>

namespace qarv::comms {
namespace {

TEST(IntervalLists, OfferIntervalsInTheirLists) {
    const auto all = RateTexts(0);
    ASSERT_EQ(all.size(), 30U);
    EXPECT_EQ(all[0], "1 Second");
    EXPECT_EQ(all[11], "1 Minute");
    EXPECT_EQ(all[12], "2 Minutes");
    EXPECT_EQ(all[27], "8 Hours");
    EXPECT_EQ(RatePeriods(0)[28], (Period{36000, 2, 10}));
    EXPECT_EQ(RatePeriods(kNoSecondIntervals | kNoHourIntervals).size(), 11U);

    const struct {
        std::uint32_t seconds;
        std::uint8_t flags;
        std::optional<int> index;
    } cases[] = {
        {45, kNoSecondIntervals, -1},
        {3600, kNoSecondIntervals, 11},
        {28800, 0, 27},
        {0, 0, -1},
        {0, kNoSecondIntervals, std::nullopt},
        {5, 0, 4},
        {14, 0, 8},
        {45, 0, 10},
        {120, 0, 12},
        {700, 0, 18},
        {3000, 0, 21},
        {3000, kNoHourIntervals, std::nullopt},
        {7200, kNoHourIntervals, std::nullopt},
        {50000, 0, 29},
        {7200, kNoSecondIntervals, 12},
    };
    for (const auto& [seconds, flags, index] : cases) EXPECT_EQ(RateIndex(seconds, flags), index) << seconds;

    const std::pair<std::uint32_t, const char*> texts[] = {{0, "0 Hours"},     {1, "1 Second"},   {90, "90 Seconds"},
                                                           {120, "2 Minutes"}, {7200, "2 Hours"}, {3600, "1 Hour"},
                                                           {60, "1 Minute"}};
    for (const auto& [seconds, text] : texts) EXPECT_EQ(FormatPeriod(seconds), text);
    const auto periods = BuildPeriodTexts(30);
    ASSERT_EQ(periods.size(), 255U);
    EXPECT_EQ(periods[1], "1 Minute");
}

}  // namespace
}  // namespace qarv::comms
