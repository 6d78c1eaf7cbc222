#include <gtest/gtest.h>

#include "common/suite/about_dialog.h"

namespace qarv::suite {
namespace {

TEST(VersionTexts, AreSplitAtTheSecondSeparator) {
    EXPECT_EQ(SplitVersion("2011.1.1.5"), (VersionTexts{"2011.1", "1.5"}));
    EXPECT_EQ(SplitVersion("3, 1, 0, 5"), (VersionTexts{"3.1", "0.5"}));
    EXPECT_EQ(SplitVersion("3.1"), (VersionTexts{"", "3.1"}));
}

}  // namespace
}  // namespace qarv::suite
