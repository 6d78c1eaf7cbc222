#include "panels/core/digital_inputs.h"

#include <gmock/gmock.h>

#include "panels/core/scratch_pad.h"
#include "tests/builders/damage.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

LoggerTable InputsOf(std::size_t size = 412) {
    return MakeTable(3, 25, Bytes(size));
}

TEST(DigitalInputs, NamesAreCutAndMarkOnlyTheNamesAsChanged) {
    LoggerTable table = InputsOf();
    auto inputs = DigitalInputs::Of(table);
    ASSERT_TRUE(inputs);
    inputs->FillEmptyNames(2, "Channel 2", "Set", "Clear");
    EXPECT_EQ(inputs->Name(2), "Channel 2");
    EXPECT_EQ(table.flags, 0) << "defaults do not mark the table";

    inputs->SetNames(2, "Pump house door", "Open door", "Shut");
    EXPECT_EQ(inputs->Name(2), "Pump house do") << "13 characters";
    EXPECT_EQ(inputs->StateName(DigitalState::Set, 2), "Open doo");
    EXPECT_EQ(inputs->StateName(DigitalState::Clear, 2), "Shut");
    EXPECT_EQ(table.data[99 + 33 + 30], 'P') << "the names are in the trailer";
    EXPECT_EQ(table.flags, kNamesChanged);

    table.data[99 + 17 + 4] = 0x05;
    inputs->TogglePriority(DigitalState::Clear, 2);
    EXPECT_EQ(table.data[99 + 17 + 4], 0x05);
    EXPECT_EQ(table.data[99 + 17 + 5], 0x80) << "only bit 15 flips";
    EXPECT_TRUE(inputs->IsLowPriority(DigitalState::Clear, 2));
    EXPECT_FALSE(table.IsChanged());
}

TEST(DigitalInputs, OnlyALatchThatTheLoggerReportedCanBeCleared) {
    LoggerTable table = InputsOf();
    table.data[15] = 0x04;
    auto inputs = DigitalInputs::Of(table);
    const std::uint8_t opened = inputs->Latches();
    inputs->ToggleLatch(1, opened);
    EXPECT_EQ(table.data[15], 0x04);
    inputs->ToggleLatch(2, opened);
    EXPECT_EQ(table.data[15], 0x00);
    inputs->ToggleLatch(2, opened);
    EXPECT_EQ(table.data[15], 0x04);
    inputs->EnterScanTime("300");
    EXPECT_EQ(inputs->ScanTime(), 300 & 0xFF);
    inputs->EnterScanTime("1234");
    EXPECT_EQ(inputs->ScanTime(), 123) << "three characters are read";

    table.data[19 + 5 * 3 + 2] = 1;
    table.data[19 + 5 * 3 + 3] = 6;
    table.data[19 + 5 * 3 + 4] = 95;
    ASSERT_TRUE(inputs->FirstIn(3));
    EXPECT_EQ(inputs->FirstIn(3)->year, 1995);
    EXPECT_FALSE(inputs->LastIn(3)) << "no month, no time";
}

TEST(DigitalInputs, APasteTakesNamesPrioritiesMasksAndScanTimeOnly) {
    LoggerTable source = InputsOf(420);
    for (std::size_t i = 0; i < source.data.size(); ++i) source.data[i] = static_cast<std::uint8_t>(i);
    LoggerTable target = InputsOf();
    DigitalInputs::Of(target)->PasteFrom(*DigitalInputs::Of(source));
    EXPECT_EQ(target.data[13], 13);
    EXPECT_EQ(target.data[14], 0) << "the current state stays";
    EXPECT_EQ(target.data[15], 0) << "the latches stay";
    EXPECT_EQ(target.data[16], 16);
    EXPECT_EQ(target.data[18], 18);
    EXPECT_EQ(target.data[19], 0) << "the times stay";
    EXPECT_EQ(target.data[99], static_cast<std::uint8_t>(107)) << "the trailers are aligned at their ends";
    EXPECT_EQ(target.flags, LoggerTable::kChanged);

    LoggerTable shorter = InputsOf(411);
    EXPECT_FALSE(DigitalInputs::Of(shorter));
}

// The views of the packet tables that have no damage test of their own, damaged, stay inside their tables.
TEST(DigitalInputs, EveryEntryStaysInsideADamagedImage) {
    const Bytes good = test::ImageBuilder().Table(7, 25, 412).Table(5, 33, 40).Build();
    test::ForEachDamage(good, [](ByteView damaged) {
        auto image = ReadLoggerImage(damaged, BrokenTables::KeepWholeOnes);
        if (!image) return;
        for (LoggerTable& table : image->tables) {
            if (auto inputs = DigitalInputs::Of(table)) {
                for (int input = 0; input < kDigitalInputs; ++input) {
                    inputs->SetNames(input, std::string(20, 'n'), "set", "clear");
                    inputs->TogglePriority(DigitalState::Clear, input);
                    (void)inputs->LastIn(input);
                }
            }
            if (auto pad = ScratchPad::Of(table)) pad->SetText(std::string(300, 'p'));
        }
    });
}

}  // namespace
}  // namespace qarv::panels
