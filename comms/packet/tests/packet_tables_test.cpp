#include "comms/packet/packet_tables.h"

#include <gtest/gtest.h>

namespace qarv::comms {
namespace {

TEST(PacketTables, SizesByType) {
    struct Case {
        std::uint8_t type;
        std::uint16_t length;
        std::uint16_t read;
        std::uint16_t image;
    };
    const Case cases[] = {{0, 83, 71, 87},     {1, 40, 32, 64},  {10, 40, 32, 64},    {17, 260, 256, 256},
                          {25, 120, 103, 416}, {33, 90, 90, 90}, {67, 300, 300, 300}, {65, 100, 38, 178},
                          {5, 40, 5, 5},       {200, 9, 5, 5}};
    for (const Case& c : cases) {
        const PacketTableHeader header{1, c.length, c.type};
        EXPECT_EQ(TableReadSize(header), c.read) << int{c.type};
        EXPECT_EQ(TableImageSize(header), c.image) << int{c.type};
    }
}

TEST(PacketTables, TableAddressesFollowTheRecordsHeaderAndStopAtItsEnd) {
    LoggerTable table = MakePacketTable({3, 40, 2});
    ASSERT_EQ(table.data.size(), 60u);
    const std::uint8_t bytes[] = {3, 0, 40, 2, 0, 150};
    PutTableBytes(table, 0, bytes);
    EXPECT_EQ(TableWord(table, 1), 40);
    EXPECT_EQ(TableWord(table, 4), 150);
    const std::uint8_t tail[] = {7, 8, 9};
    PutTableBytes(table, 62, tail);  // Only two of them fit.
    EXPECT_EQ(TableByte(table, 63), 8);
    EXPECT_EQ(TableByte(table, 64), std::nullopt);
    EXPECT_EQ(TableWord(table, 63), 0);
}

TEST(PacketTables, UnitTexts) {
    struct Case {
        std::uint8_t code;
        float range;
        const char* text;
        float shown;
    };
    const Case cases[] = {{0, 1.5F, "bars-G", 1.5F}, {0, 0.5F, "mbars-G", 500.0F},
                          {1, 0.5F, "bars-A", 0.5F}, {5, 2, "cum/hr", 2},
                          {14, 2, "cuft", 2},        {20, 2, "cum", 2},
                          {22, 2, "degrees", 2},     {26, 2, "m", 2},
                          {11, 2, "Unit 11", 2},     {16, 2, "Unit 16", 2},
                          {27, 2, "Unit 27", 2}};
    for (const Case& c : cases) {
        float range = c.range;
        EXPECT_EQ(UnitText(c.code, range), c.text);
        EXPECT_FLOAT_EQ(range, c.shown) << c.text;
    }
}

}  // namespace
}  // namespace qarv::comms
