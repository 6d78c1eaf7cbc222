#include "common/formats/units.h"

#include <gtest/gtest.h>

#include "common/formats/line_types.h"
#include "common/formats/spreadsheet.h"
#include "tests/builders/hex.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/memory_profile.h"

namespace qarv::test {
namespace {

TEST(Units, ConvertsQuantitiesAndRates) {
    MemoryProfile shipped;
    MemoryProfile user;
    UnitConversions conversions(shipped, user);
    shipped.SetText("l", "m3", "y*0.5+0");
    shipped.SetText("C", "K", "y*2");
    conversions.Set("l", "m3", {7, 7});  // The shipped entry comes first.
    conversions.Set("C", "F", {2, -32});
    EXPECT_EQ(user.Text("C", "F"), "y*2.000000+-32.000000");

    const struct {
        std::string from, to;
        DisplayScale expected;
    } cases[] = {
        {"C", "F", {"F", 200, -12}},          {"C", "K", {"C", 100, 10}},           {"l/h", "l/d", {"l/d", 2400, 240}},
        {"l/s", "m3/m", {"m3/m", 3000, 300}}, {"l/s", "l", {"l", 90000, 9000}},     {"l/h", "m3", {"m3", 12.5, 1.25}},
        {"l/s", "gal/h", {"l/s", 100, 10}},   {"l/sec", "l/s", {"l/sec", 100, 10}},
    };
    for (const auto& [from, to, expected] : cases) {
        const DataFileHeader data{.interval = 15min, .units = from, .range = 100, .offset = 10};
        EXPECT_EQ(conversions.Convert(data, to, RateAsQuantity::AmountPerSample), expected) << from << " " << to;
    }
    EXPECT_EQ(conversions.Convert({.units = "l/s"}, "l", RateAsQuantity::Unconverted).units, "l/s");
}

TEST(LineTypes, AreKeptByStrategyUnitsAndRange) {
    MemoryFileSystem files;
    files.PutFolder("C:\\log\\");
    const std::string path = "C:\\log\\graflins.prf";
    LineTypeRecord type{"T", Strategy::Count, "l/s", -100, 0, {}, "l/h"};
    type.look.rows[2] = {{11, 4}, true};
    type.look.lockPen = {9, 1};
    ASSERT_TRUE(SaveLineType(files, path, type));
    ASSERT_TRUE(SaveLineType(files, path, type));
    EXPECT_EQ(files.Contents(path), Hex("54000000000000000000 00000000000000000000 0A 6C2F7300000000000000 0000C8C2"
                                        "00000000 00000B00 00000400 0000000001000000 01 09 01 6C2F6800000000000000"));

    DataFileHeader data{.strategy = Strategy::Count, .units = "l/s"};
    for (const auto& [range, found] : {std::pair{-101.0f, true}, {-99.0f, true}, {-101.5f, false}, {100.0f, false}}) {
        data.range = range;
        EXPECT_EQ(FindLineType(files, path, data) == type, found) << range;
    }
    data.range = -100;
    type.look.rows[0].pen.colour = 16;
    ASSERT_TRUE(SaveLineType(files, path, type));
    EXPECT_FALSE(FindLineType(files, path, data));
    ASSERT_TRUE(DeleteLineType(files, path, data));
    EXPECT_FALSE(files.Exists(path));
}

TEST(Spreadsheet, SeparatorsFollowTheRegionAndDifferByDefault) {
    MemoryProfile winIni;
    std::string text = "1.5,2";
    LocaliseSeparators(text, ReadSeparators(winIni));
    EXPECT_EQ(text, "1.5,2");
    winIni.SetText("intl", "sList", ";");
    winIni.SetText("intl", "sDecimal", ",");
    LocaliseSeparators(text, ReadSeparators(winIni));
    EXPECT_EQ(text, "1,5;2");
    EXPECT_EQ(SpreadsheetDay({2000, 1, 1}), 36526);
}

}  // namespace
}  // namespace qarv::test
