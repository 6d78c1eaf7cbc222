#include "comms/files/tool_values.h"

#include <gtest/gtest.h>

#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv::comms {
namespace {

using test::Hex;

TEST(ToolValues, ReadTheFieldsOfAChannel) {
    Bytes notepad = test::NotepadOf({"", "", "", R"(NAME\Flow in\SCALE\  12.5 m3/h more\OFFSET\ -3 x\SPAN\4)", "",
                                     R"(NAME\\SCALE\1E+3 bar)", "", R"(NAME\A very long channel name)"});
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 4), 12.5F);
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 8), 4);
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 10), 0);
    EXPECT_EQ(GetNotepadUnits(notepad, 0), "m3/h");
    EXPECT_EQ(GetNotepadUnits(notepad, 1), "bar");
    EXPECT_EQ(GetNotepadUnits(notepad, 3), "");
    using Words = std::pair<std::string, std::string>;
    EXPECT_EQ(GetNotepadFirstWords(notepad, 0), Words("12.5", "-3"));
    EXPECT_EQ(GetNotepadFirstWords(notepad, 1), Words("1E+3", ""));

    EXPECT_EQ(GetToolChannelName(notepad, 0, true), "Flow in");
    EXPECT_EQ(GetToolChannelName(notepad, 1, true), "Channel 2");
    EXPECT_EQ(GetToolChannelName(notepad, 1, true, 4), "Channel 5");
    EXPECT_EQ(GetToolChannelName(notepad, 2, true), "A very long ch");
    EXPECT_EQ(GetToolChannelName(notepad, 2, false), "A very long channel name");

    EXPECT_TRUE(SetNotepadChannelName(notepad, 0, "Flowout", false));
    EXPECT_EQ(GetToolChannelName(notepad, 0, false), "Flowout");
    EXPECT_FALSE(SetNotepadChannelName(notepad, 0, "Too long", false));
    EXPECT_FALSE(SetNotepadChannelName(notepad, 5, "x", false));
}

TEST(ToolValues, ReadNumbersInText) {
    const auto parsed = ParseLeadingNumber("  15 m");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, "m");
    EXPECT_EQ(parsed->second, 15U);
    EXPECT_FALSE(ParseLeadingNumber("0h"));
    EXPECT_FALSE(ParseLeadingNumber("h"));

    for (const char* yes : {"", ".", "-12.5", "+3", "12"}) EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"-", "1.2.3", "1-2", "1e3", " 1"}) EXPECT_FALSE(IsNumberText(no)) << no;
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
}

TEST(ToolValues, OfferIntervalsInTheirLists) {
    const auto all = RateTexts(0);
    ASSERT_EQ(all.size(), 30U);
    EXPECT_EQ(all[0], "1 Second");
    EXPECT_EQ(all[11], "1 Minute");
    EXPECT_EQ(all[12], "2 Minutes");
    EXPECT_EQ(all[27], "8 Hours");
    EXPECT_EQ(RatePeriods(0)[28], (Period{36000, 2, 10}));
    EXPECT_EQ(RatePeriods(kNoSecondIntervals | kNoHourIntervals).size(), 11U);

    const struct {
        std::uint32_t seconds;
        std::uint8_t flags;
        std::optional<int> index;
    } cases[] = {
        {45, kNoSecondIntervals, -1},
        {3600, kNoSecondIntervals, 11},
        {28800, 0, 27},
        {0, 0, -1},
        {0, kNoSecondIntervals, std::nullopt},
        {5, 0, 4},
        {14, 0, 8},
        {45, 0, 10},
        {120, 0, 12},
        {700, 0, 18},
        {3000, 0, 21},
        {3000, kNoHourIntervals, std::nullopt},
        {7200, kNoHourIntervals, std::nullopt},
        {50000, 0, 29},
        {7200, kNoSecondIntervals, 12},
    };
    for (const auto& [seconds, flags, index] : cases) EXPECT_EQ(RateIndex(seconds, flags), index) << seconds;

    const std::pair<std::uint32_t, const char*> texts[] = {{0, "0 Hours"},     {1, "1 Second"},   {90, "90 Seconds"},
                                                           {120, "2 Minutes"}, {7200, "2 Hours"}, {3600, "1 Hour"},
                                                           {60, "1 Minute"}};
    for (const auto& [seconds, text] : texts) EXPECT_EQ(FormatPeriod(seconds), text);
    const auto periods = BuildPeriodTexts(30);
    ASSERT_EQ(periods.size(), 255U);
    EXPECT_EQ(periods[1], "1 Minute");
}

TEST(ToolValues, ShowAndEncodeRecords) {
    const struct {
        Strategy strategy;
        std::string record;
        std::string text;
    } shown[] = {
        {Strategy::Analogue, "7F", "51.00m"},
        {Strategy::Frequency, "FF 7F", "NO DATA"},
        {Strategy::Statistics, "FE 00 7F 7F", "Max: 101.00m Min: 1.00m Mean: 51.00m Std: 50.00m"},
        {Strategy::StateEvent, "01000000 FE", "HIGH"},
        {Strategy::StateEvent, "01000000 00", "LOW"},
        {Strategy::StateEvent, "01000000 07", "NO DATA"},
        {Strategy::Event, "01000000", "m"},
    };
    for (const auto& [strategy, record, text] : shown) {
        EXPECT_EQ(DataFile_FormatValue(strategy, 1, 100, "m", Hex(record)), text) << record;
    }
    EXPECT_FALSE(DataFile_FormatValue(Strategy::InferredFlow, 1, 100, "m", Hex("00000000")));

    const struct {
        Strategy strategy;
        float value;
        std::string record;
    } encoded[] = {
        {Strategy::Frequency, 1e6F, "FE 7F"},  // Never the missing marker.
        {Strategy::Frequency, -5, "00 00"},
        {Strategy::Analogue, 51, "7F"},
        {Strategy::StateEvent, 300, "AAAAAAAA FE"},  // The time stays.
        {Strategy::CountEvent, 50.5F, "AAAAAAAA 5B 3F"},
    };
    for (const auto& [strategy, value, record] : encoded) {
        Bytes bytes(RecordSize(strategy), 0xAA);
        ASSERT_TRUE(DataFile_EncodeValue(strategy, 1, 100, bytes, {value}));
        EXPECT_EQ(bytes, Hex(record)) << value;
    }
    Bytes four(4);
    EXPECT_FALSE(DataFile_EncodeValue(Strategy::InferredFlow, 0, 1, four, {}));
    for (const Strategy strategy : {Strategy::Analogue, Strategy::Frequency, Strategy::Statistics}) {
        Bytes bytes(RecordSize(strategy), 0xAA);
        EXPECT_FALSE(DataFile_EncodeValue(strategy, 1, 0, bytes, {5, 5, 5, 5})) << static_cast<int>(strategy);
        EXPECT_EQ(bytes, Bytes(RecordSize(strategy), 0xAA));
    }
}

TEST(ToolValues, CountTheCalendar) {
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(13, 2024), 31);
    EXPECT_EQ(DaysInMonth(4, 2024), 30);
    EXPECT_EQ(AddSecondsToDateTime({2000, 3, 1, 0, 0, 10}, -20), (DateTime{2000, 2, 29, 23, 59, 50}));
    EXPECT_EQ(AddSecondsToDateTime({1999, 12, 31, 23, 59, 59}, 1), (DateTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(AddSecondsToDateTime({2000, 2, 28, 10, 0, 0}, 172800), (DateTime{2000, 3, 1, 10, 0, 0}));
    EXPECT_EQ(AddSecondsToDateTime({2000, 1, 1, 0, 0, 0}, -86400 * 2), (DateTime{1999, 12, 30, 0, 0, 0}));
}

}  // namespace
}  // namespace qarv::comms
