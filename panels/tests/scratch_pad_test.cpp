#include "panels/core/scratch_pad.h"

#include <gmock/gmock.h>

namespace qarv::panels {
namespace {

LoggerTable PadOf(std::size_t dataSize, std::uint16_t stated) {
    LoggerTable table = MakeTable(5, 33, Bytes(dataSize, 'x'));
    table.statedLength = stated;
    return table;
}

TEST(ScratchPad, WorksWithAtMost256BytesAndKeepsWhatFollowsItsText) {
    LoggerTable table = PadOf(296, 300);
    auto pad = ScratchPad::Of(table);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->Length(), 256U);
    pad->SetText("pump 1");
    EXPECT_EQ(pad->Text(), "pump 1");
    EXPECT_EQ(table.data[6], 0);
    EXPECT_EQ(table.data[7], 'x') << "older bytes after the NUL stay";
    EXPECT_EQ(table.data[256], 'x') << "beyond the pad";
    EXPECT_TRUE(table.IsChanged());

    pad->SetText(std::string(300, 'a'));
    EXPECT_EQ(pad->Text().size(), 255U) << "the last byte holds the NUL";
    EXPECT_EQ(table.data[255], 0);
}

TEST(ScratchPad, APasteIsCutToThisPadOrEndedWhereItIsShorter) {
    LoggerTable longer = PadOf(96, 100);
    LoggerTable shorter = PadOf(16, 20);
    LoggerTable target = PadOf(46, 50);
    std::fill(longer.data.begin(), longer.data.end(), 'L');
    std::fill(shorter.data.begin(), shorter.data.end(), 'S');
    auto pad = ScratchPad::Of(target);
    pad->PasteFrom(*ScratchPad::Of(longer));
    EXPECT_EQ(pad->Text(), std::string(46, 'L'));
    pad->PasteFrom(*ScratchPad::Of(shorter));
    EXPECT_EQ(pad->Text(), std::string(16, 'S'));
    EXPECT_EQ(target.data[17], 'L') << "the older text after the NUL";

    LoggerTable empty = PadOf(0, 4);
    EXPECT_FALSE(ScratchPad::Of(empty));
    LoggerTable cut = PadOf(10, 200);
    EXPECT_EQ(ScratchPad::Of(cut)->Length(), 10U) << "a stated length past the data counts the data only";
}

}  // namespace
}  // namespace qarv::panels
