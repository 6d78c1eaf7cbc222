#include "configeditor/core/paste_plan.h"

#include <gmock/gmock.h>

#include "tests/builders/image_builder.h"

namespace qarv::config {
namespace {

std::vector<std::size_t> Windows(const std::vector<PasteStep>& steps) {
    std::vector<std::size_t> windows;
    windows.reserve(steps.size());
    for (const PasteStep& step : steps) windows.push_back(step.window);
    return windows;
}

TEST(PlanPaste, TheNthSelectedTableOfAKindGoesToTheNthWindowOfThatKind) {
    const std::vector<PanelTable> windows{{0, 0}, {2, 1}, {3, 2}, {2, 3}, {10, 4}};
    EXPECT_THAT(Windows(PlanPaste({{2, 7}, {2, 8}, {2, 9}}, windows)), testing::ElementsAre(1, 3))
        << "the third has no window";
    EXPECT_THAT(Windows(PlanPaste({{3, 5}, {10, 6}, {1, 1}}, windows)), testing::ElementsAre(2, 4))
        << "a strategy goes only to its own kind";

    const auto steps = PlanPaste({{2, 8}}, windows);
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_EQ(steps[0].sourceNumber, 8) << "the panel finds the selected table, not one with its own number";
    EXPECT_EQ(steps[0].targetNumber, 1);
}

TEST(PastePlan, RefusesTheOtherFamilyAndFindsTheSourceByNumberAndKind) {
    const LoggerImage packet = test::ImageBuilder().Table(0, 0, 90).Table(1, 2, 60).Table(2, 3, 60).Image();
    const LoggerImage vsk = test::VskImageBuilder("U100").Image();
    EXPECT_TRUE(CanPasteInto(packet, packet));
    EXPECT_FALSE(CanPasteInto(packet, vsk));
    EXPECT_FALSE(CanPasteInto(vsk, packet));

    EXPECT_EQ(FindPasteSource(packet, 2, 3), &packet.tables[2]);
    EXPECT_EQ(FindPasteSource(packet, 2, 2), nullptr) << "of another kind";
    EXPECT_EQ(FindPasteSource(packet, 9, 2), nullptr);
}

}  // namespace
}  // namespace qarv::config
