#include "configeditor/core/editor_image.h"

#include <gmock/gmock.h>

#include "configeditor/res/ids.h"
#include "tests/builders/image_builder.h"

namespace qarv::config {
namespace {

using test::ImageBuilder;

std::vector<int> Numbers(const LoadPlan& plan) {
    std::vector<int> numbers;
    for (const PanelWindowPlan& window : plan.windows) numbers.push_back(window.createNumber);
    return numbers;
}

auto EveryLibrary() {
    return [](bool, int) { return true; };
}

TEST(ImageBlock, KeepsWhatFollowedTheTablesAndTwentySpareBytes) {
    const LoggerImage image = ImageBuilder().Table(0, 0, 10).Image();
    const Bytes tables = EncodeLoggerImage(image);
    Bytes file = tables;
    Append(file, Bytes{1, 2, 3});
    const Bytes spare = SpareAfterTables(file, image);
    Bytes expected{1, 2, 3};
    expected.resize(3 + 20);
    EXPECT_EQ(spare, expected);
    const auto block = ImageBlock(image, spare);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), tables.size() + 23);
    EXPECT_EQ(Bytes(block->begin(), block->begin() + static_cast<std::ptrdiff_t>(tables.size())), tables);
    EXPECT_EQ(Bytes(block->end() - 23, block->end()), expected);

    EXPECT_EQ(SpareAfterTables(tables, image), Bytes(20)) << "a file that ends at its mark";
    EXPECT_TRUE(ImageBlock(image, Bytes(0xFFFF - tables.size())));
    EXPECT_FALSE(ImageBlock(image, Bytes(0x10000 - tables.size()))) << "past a 16-bit count";
}

TEST(PlanPanels, DataTablesOfEveryStrategyShareOneLibraryAndKeepTheirKinds) {
    const LoggerImage image = ImageBuilder()
                                  .Table(0, 0, 100)
                                  .Table(1, 1, 60)
                                  .Table(3, 3, 60)
                                  .Table(5, 0, 100)  // A master table by another number is never shown.
                                  .Table(4, 10, 60)
                                  .Set(0, 18, {1})
                                  .Image();
    std::vector<int> asked;
    const LoadPlan plan = PlanPanels(image, [&](bool vsk, int kind) {
        EXPECT_FALSE(vsk);
        asked.push_back(kind);
        return true;
    });
    EXPECT_THAT(asked, testing::ElementsAre(0, 2, 2, 2));
    ASSERT_THAT(Numbers(plan), testing::ElementsAre(0, 1, 3, 4));
    EXPECT_EQ(plan.windows[3].kind, 10);
    EXPECT_EQ(plan.windows[3].libraryKind, 2);
    EXPECT_EQ(plan.windows[3].title.textId, IDS_DATA_TABLE_NO);
    EXPECT_EQ(plan.windows[3].title.number, 4);
    EXPECT_EQ(plan.windows[0].title.textId, IDS_MASTER_TABLE);
    EXPECT_TRUE(plan.loggerRunning);
    EXPECT_EQ(PanelFileName(false, 0x41), "KIVODS41.DLL");
    EXPECT_EQ(PanelFileName(true, 2), "KIVOGX02.DLL");
}

TEST(PlanPanels, AStandbyLoggerIsNotRunningAndATableWithoutItsLibraryHasNoWindow) {
    const LoggerImage image = ImageBuilder().Table(0, 0, 100).Table(1, 65, 100).Image();
    const LoadPlan plan = PlanPanels(image, [](bool, int kind) { return kind != 65; });
    EXPECT_FALSE(plan.loggerRunning);
    EXPECT_THAT(Numbers(plan), testing::ElementsAre(0));
    EXPECT_EQ(MasterLoggerId(ImageBuilder().Table(0, 0, 100).Set(0, 0, {0x04, 0xD2}).Image()), 1234);
}

TEST(PlanPanels, AVskLoggerShowsTheTablesOfItsVariantAndItsChannels) {
    const auto image = [](char variant) {
        return test::VskImageBuilder(std::string(1, variant) + "100")
            .Set(VskTable::Memory, 80, {0x03, 0, 0x02, 0, 0x00, 0, 0x05})
            .Notepad({"HEADER", "CONFIG", "", "CH 1 NAME\\Flow", "", "CH 2 NAME\\Spare"})
            .Image();
    };
    const auto kinds = [](const LoadPlan& plan) {
        std::vector<std::pair<int, int>> shown;
        for (const auto& window : plan.windows) shown.emplace_back(window.kind, window.createNumber);
        return shown;
    };
    using Shown = std::vector<std::pair<int, int>>;
    const LoadPlan u = PlanPanels(image('U'), EveryLibrary());
    EXPECT_EQ(u.variant, 'U');
    EXPECT_EQ(kinds(u), (Shown{{0, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 3}, {3, 3}, {4, 4}, {6, 6}}));
    EXPECT_EQ(kinds(PlanPanels(image('A'), EveryLibrary())),
              (Shown{{0, 0}, {1, 1}, {2, 0}, {2, 3}, {3, 3}, {5, 5}, {6, 6}}));
    EXPECT_EQ(kinds(PlanPanels(image('X'), EveryLibrary())), (Shown{{0, 0}, {1, 1}, {2, 0}, {2, 3}, {3, 3}, {6, 6}}));
    EXPECT_EQ(u.channelsAt, 2);
    // The frame makes room for channels at their table even when the first channel, or every one, is off.
    const LoadPlan off =
        PlanPanels(test::VskImageBuilder("U100").Set(VskTable::Memory, 82, {0x01}).Image(), EveryLibrary());
    EXPECT_EQ(kinds(off), (Shown{{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {6, 6}}));
    EXPECT_EQ(off.channelsAt, 2);
    EXPECT_EQ(PlanPanels(test::VskImageBuilder("U100").Image(), EveryLibrary()).channelsAt, 2);
    EXPECT_EQ(PlanPanels(image('U'), [](bool, int kind) { return kind != 2; }).channelsAt, std::nullopt);
    EXPECT_EQ(ChannelName(image('U'), 0), "Flow");
    EXPECT_EQ(ChannelName(image('U'), 1), "Spare");
    EXPECT_EQ(ChannelName(image('U'), 5), "");
}

TEST(ReadEditedImage, RefusesAFileWithoutTablesAndATableThatRunsPastTheEnd) {
    Bytes bytes = ImageBuilder().Table(0, 0, 100).Build();
    EXPECT_TRUE(ReadEditedImage(bytes));
    EXPECT_FALSE(ReadEditedImage(Bytes(60)));
    EXPECT_TRUE(ReadEditedImage(Bytes(62)));
    bytes.resize(bytes.size() - 10);
    EXPECT_FALSE(ReadEditedImage(bytes));
}

TEST(ExitJob, EachChoiceIsABitAndTheProfileTableGoesWithTheChanges) {
    EXPECT_EQ(ExitJob({}, true), std::nullopt);
    EXPECT_EQ(ExitJob({.writeChanges = true}, false), 0xA011);
    EXPECT_EQ(ExitJob({.writeChanges = true}, true), 0xA211);
    EXPECT_EQ(ExitJob({.downloadData = true, .stopAndClear = true, .setClock = true, .startLogging = true}, true),
              0xA06D);
}

TEST(WorkingFile, OnlyTheProgramFoldersWorkingFileIsConsumed) {
    EXPECT_TRUE(IsWorkingFile("C:\\Suite\\0000.TMP", "C:\\Suite\\"));
    EXPECT_TRUE(IsWorkingFile(" c:\\suite\\0000.tmp ", "C:\\Suite\\"));
    EXPECT_FALSE(IsWorkingFile("C:\\Suite\\A.TMP\\site.lgr", "C:\\Suite\\"));
    EXPECT_FALSE(IsWorkingFile("C:\\Other\\0000.TMP", "C:\\Suite\\"));
    EXPECT_EQ(CommandLinePath(" \"C:\\a b\\site.lgr\" "), "C:\\a b\\site.lgr");
    EXPECT_EQ(CommandLinePath("site.lgr"), "site.lgr");
}

}  // namespace
}  // namespace qarv::config
