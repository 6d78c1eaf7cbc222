#include "common/formats/data_file.h"

#include <gtest/gtest.h>

#include "tests/builders/damage.h"
#include "tests/builders/hex.h"

namespace qarv {
namespace {

using test::Hex;

const DataFileHeader kHeader{"Hill", Strategy::Count, {2003, 2, 1, 10, 15, 0}, 15min, "Flow", "l/s", 1.5F, -2.0F};

const Bytes kHeaderBytes =
    Hex("48696C6C 0000000000000000000000000000000000000000000000000000"
        "0A D307 0200 0100 0A00 0F00 0000 2823"
        "466C6F77 0000000000000000000000  6C2F73 00000000000000  0000C03F 000000C0");

TEST(DataFile, HeaderHasItsLayout) {
    EXPECT_EQ(EncodeDataFileHeader(kHeader), kHeaderBytes);
    ByteReader in(kHeaderBytes);
    EXPECT_EQ(ReadDataFileHeader(in), kHeader);
}

TEST(DataFile, AHeaderCutShortIsAnErrorAndNoDamageOverruns) {
    test::ForEachDamage(kHeaderBytes, [](ByteView damaged) {
        ByteReader in(damaged);
        EXPECT_EQ(ReadDataFileHeader(in).has_value(), damaged.size() == kDataFileHeaderSize);
    });
}

TEST(DataFile, MissingMarkers) {
    const std::tuple<Strategy, const char*, bool> cases[] = {
        {Strategy::Analogue, "FF", true},
        {Strategy::Statistics, "FFFFFFFF", true},
        {Strategy::Statistics, "FFFF00FF", false},
        {Strategy::Word, "FFFF", true},
        {Strategy::Frequency, "FFFF", false},
        {Strategy::Count, "FF7F", true},
        {Strategy::Event, "FFFFFFFF", true},
        {Strategy::Event, "FFFFFF7F", false},
        {Strategy::StateEvent, "01000000 FF", true},
        {Strategy::FrequencyEvent, "01000000 FF7F", true},
        {Strategy::FrequencyEvent, "01000000 FE7F", false},
    };
    for (const auto& [strategy, record, missing] : cases) {
        EXPECT_EQ(IsMissingRecord(strategy, Hex(record)), missing) << record;
    }
}

TEST(DataFile, ScalesAgreeWithinTwoInAThousand) {
    EXPECT_TRUE(ScalesAgree(100.15F, 100));
    EXPECT_TRUE(ScalesAgree(-100.15F, -100));
    EXPECT_TRUE(ScalesAgree(0, 0));
    EXPECT_FALSE(ScalesAgree(100.3F, 100));
    EXPECT_FALSE(ScalesAgree(std::nanf(""), 100));
}

// The library counts record bytes in 32 signed bits: at most 2147483647 of them after the 78-byte header.
TEST(DataFile, AGapFitsOnlyWhereTheRecordBytesStillCountIn32SignedBits) {
    const std::tuple<std::uint64_t, std::uint64_t, std::size_t, bool> cases[] = {
        {78, 2'147'483'646, 1, true},  // With the one new byte, 2147483647 bytes of records.
        {78, 2'147'483'647, 1, false},
        {78, 1'073'741'822, 2, true},  // 1073741823 words are 2147483646 bytes.
        {78, 1'073'741'823, 2, false},
        {78 + 400, 536'870'810, 4, true},  // 100 records there: room for 536870811 in all.
        {78 + 400, 536'870'811, 4, false},
        {2'147'483'725, 0, 1, false},  // Full: not even one new record.
        {78, UINT64_MAX, 1, false},
    };
    for (const auto& [size, gap, recordSize, fits] : cases) {
        EXPECT_EQ(GapFits(size, gap, recordSize), fits) << size << " " << gap << " " << recordSize;
    }
}

}  // namespace
}  // namespace qarv
