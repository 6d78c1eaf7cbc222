#include "comms/files/tool_calendar.h"

#include <gtest/gtest.h>

namespace qarv::comms {
namespace {

TEST(ToolCalendar, CountTheCalendar) {
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(13, 2024), 31);
    EXPECT_EQ(DaysInMonth(4, 2024), 30);
    EXPECT_EQ(AddSecondsToDateTime({2000, 3, 1, 0, 0, 10}, -20), (DateTime{2000, 2, 29, 23, 59, 50}));
    EXPECT_EQ(AddSecondsToDateTime({1999, 12, 31, 23, 59, 59}, 1), (DateTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(AddSecondsToDateTime({2000, 2, 28, 10, 0, 0}, 172800), (DateTime{2000, 3, 1, 10, 0, 0}));
    EXPECT_EQ(AddSecondsToDateTime({2000, 1, 1, 0, 0, 0}, -86400 * 2), (DateTime{1999, 12, 30, 0, 0, 0}));
}

}  // namespace
}  // namespace qarv::comms
