#include "appbar/core/launch_entry.h"

#include <gtest/gtest.h>

namespace qarv::appbar {
namespace {

TEST(LaunchEntry, TheCommandIsSplitBeforeTheFolderGoesInFront) {
    EXPECT_EQ(ParseLaunchEntry(R"(Tip,D:\a.ico,2,1,graph.exe /s:1,2 x)", R"(C:\My Suite\)"),
              (LaunchEntry{"Tip", R"(D:\a.ico)", 2, true, R"(C:\My Suite\graph.exe)", "/s:1,2 x"}));
    EXPECT_FALSE(ParseLaunchEntry("Tip,a.ico,0,graph.exe", ""));
}

TEST(LaunchEntry, OnlyAKeyWithANumberFromZeroIsAButton) {
    EXPECT_EQ(ButtonNumber("button12"), 12);
    for (const char* key : {"button", "button-1", "buttons", "knob1", "button99999999999"})
        EXPECT_FALSE(ButtonNumber(key)) << key;
}

}  // namespace
}  // namespace qarv::appbar
