#include "common/formats/logger_image.h"

#include <gtest/gtest.h>

#include "tests/builders/damage.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv {
namespace {

Bytes TwoTables() {
    Bytes bytes(kImageHeaderSize, 0x81);
    Append(bytes, test::Hex("0700 01 03 0006 11 AABB   0600 08 04 1234 02 CC   0000"));
    return bytes;
}

TEST(LoggerImage, TablesAreWalkedByTheirRecordLengthAlone) {
    Bytes bytes = TwoTables();
    Append(bytes, AsBytes("left over"));
    const auto image = ReadLoggerImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Family(), ProtocolFamily::Vsk);
    EXPECT_TRUE(image->FindKind(0x11)->IsChanged());
    EXPECT_EQ(*image->FindTableRecord(4), (LoggerTable{0x08, 4, 0x1234, 2, {0xCC}}));
    EXPECT_EQ(EncodeLoggerImage(*image), TwoTables());
}

TEST(LoggerImage, HasItsKnownSizes) {
    EXPECT_EQ(EncodeLoggerImage({}), Bytes(62));
    EXPECT_EQ(test::VskImageBuilder("U100").Build().size(), 3510U);
    EXPECT_EQ(MakeVskTable(VskTable::Identity).statedLength, 35);
}

TEST(LoggerImage, OneCutShortIsRefusedOrKeepsItsWholeTables) {
    const Bytes whole = TwoTables();
    for (std::size_t size = 0; size < whole.size(); ++size) EXPECT_FALSE(ReadLoggerImage(ByteView(whole).first(size)));
    EXPECT_EQ(ReadLoggerImage(ByteView(whole).first(75), BrokenTables::KeepWholeOnes)->tables.size(), 1U);
}

TEST(LoggerImage, WhateverIsReadIsWrittenBackUnchanged) {
    test::ForEachDamage(TwoTables(), [](ByteView damaged) {
        if (const auto image = ReadLoggerImage(damaged)) {
            const Bytes written = EncodeLoggerImage(*image);
            EXPECT_EQ(written, ToBytes(damaged.first(written.size())));
        }
    });
}

}  // namespace
}  // namespace qarv
