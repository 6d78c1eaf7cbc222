#include <gtest/gtest.h>

#include "common/suite/about_dialog.h"

namespace qarv::suite {
namespace {

TEST(VersionTexts, AreSplitAtTheSecondSeparator) {
    EXPECT_EQ(SplitVersion("2011.1.1.5"), (VersionTexts{"2011.1", "1.5"}));
    EXPECT_EQ(SplitVersion("3, 1, 0, 5"), (VersionTexts{"3.1", "0.5"}));
    EXPECT_EQ(SplitVersion("3.1"), (VersionTexts{"", "3.1"}));
}

TEST(VersionTexts, OfTheCommsHandlerAreCutAtTheSecondOfTheirFirstSeparator) {
    using enum VersionCut;
    EXPECT_EQ(SplitVersion("2014.1.1.23", AtSecondSeparator), (VersionTexts{"2014.1", "1.23"}));
    EXPECT_EQ(SplitVersion("1, 23, 0, 4", AtSecondSeparator), (VersionTexts{"1.23", "0.4"}));
    EXPECT_EQ(SplitVersion("3.1", AtSecondSeparator), (VersionTexts{"3.1", ""}));
    EXPECT_EQ(SplitVersion("2014", AtSecondSeparator), (VersionTexts{"2014", ""}));
    // A comma is the separator wherever it stands, and this version holds only one.
    EXPECT_EQ(SplitVersion("2014.1, 23", AtSecondSeparator), (VersionTexts{"2014.1.23", ""}));
}

}  // namespace
}  // namespace qarv::suite
