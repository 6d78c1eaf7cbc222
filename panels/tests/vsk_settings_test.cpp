#include <gmock/gmock.h>

#include "panels/core/clock_difference.h"
#include "panels/core/dial_out.h"
#include "panels/core/notepad_rows.h"
#include "panels/core/pendrel_profiles.h"
#include "panels/core/setup_block.h"
#include "panels/core/value_text.h"
#include "tests/builders/damage.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

LoggerTable SetupTable() {
    return MakeVskTable(VskTable::Memory);
}

std::vector<int> Seconds(const std::vector<int>& indexes) {
    std::vector<int> seconds;
    seconds.reserve(indexes.size());
    for (const int index : indexes) seconds.push_back(kTimeBaseSeconds[static_cast<std::size_t>(index)]);
    return seconds;
}

TEST(SetupBlock, ATimeBaseIsStoredInItsLargestUnit) {
    LoggerTable table = SetupTable();
    auto setup = SetupBlock::Of(table);
    ASSERT_TRUE(setup);
    const std::tuple<int, int, int> cases[] = {{19, 15, 1}, {25, 4, 2}, {10, 30, 0}};  // 15 min, 4 hr, 30 sec.
    for (const auto& [index, value, unit] : cases) {
        setup->ChooseTimeBase(index);
        EXPECT_EQ(table.data[97], value) << index;
        EXPECT_EQ(table.data[98], unit) << index;
    }
    EXPECT_TRUE(table.IsChanged());

    table.data[97] = 24;
    table.data[98] = 1;
    EXPECT_EQ(setup->TimeBase(), 1440) << "24 minutes, which is no choice";
    table.data[98] = 3;
    EXPECT_EQ(setup->TimeBase(), std::nullopt);
}

TEST(SetupBlock, OffersTheTimeBasesThatTheLoggerAndItsChannelsAllow) {
    LoggerTable table = SetupTable();
    auto setup = SetupBlock::Of(table);
    EXPECT_EQ(setup->OfferedTimeBases(0).size(), kTimeBaseSeconds.size());
    EXPECT_EQ(Seconds(setup->OfferedTimeBases(kNoSecondTimeBases)).front(), 60);
    EXPECT_EQ(Seconds(setup->OfferedTimeBases(kNoHourTimeBases)).back(), 1800);

    table.data[80 + 2 * 3] = 0x07;  // Channel 3 enabled, type code 3.
    table.data[65 + 2 * 3] = 4;
    table.data[107] = 9;
    EXPECT_EQ(Seconds(setup->OfferedTimeBases(0)).front(), 5);
    table.data[80] = 0x21;  // Channel 0 enabled with its option.
    EXPECT_EQ(Seconds(setup->OfferedTimeBases(0)).front(), 15) << "1 + 9 + 4 seconds";
}

TEST(SetupBlock, StoreModeAndResolutionAreBitsOfTheLoggingFlags) {
    LoggerTable table = SetupTable();
    table.data[96] = 0x01;
    auto setup = SetupBlock::Of(table);
    setup->SetRotating(true);
    setup->SetOneSecondResolution(true);
    EXPECT_EQ(table.data[96], 0x25);
    setup->SetRotating(false);
    EXPECT_EQ(table.data[96], 0x21);
    EXPECT_TRUE(setup->IsRecording());
}

TEST(SetupBlock, RatesReadInTheLargestWholeUnit) {
    LoggerTable table = SetupTable();
    auto setup = SetupBlock::Of(table);
    const std::tuple<int, int, int, int, TimeUnit> cases[] = {
        {15, 1, 4, 1, TimeUnit::Hours},
        {15, 1, 3, 45, TimeUnit::Minutes},
        {30, 0, 3, 90, TimeUnit::Seconds},
        {30, 0, 2, 1, TimeUnit::Minutes},
        {5, 9, 3, 15, TimeUnit::Seconds},  // A unit that the logger lacks counts one
                                           // second.
        {0, 1, 3, 0, TimeUnit::Hours},     // No time base: every rate is none, in hours.
    };
    for (const auto& [value, unit, rate, count, shownUnit] : cases) {
        table.data[97] = static_cast<std::uint8_t>(value);
        table.data[98] = static_cast<std::uint8_t>(unit);
        const Duration length = setup->RateLength(rate);
        EXPECT_EQ(length.count, count) << value << " " << unit << " " << rate;
        EXPECT_EQ(length.unit, shownUnit) << value << " " << unit << " " << rate;
    }

    table.data[80 + 2 * 5] = 0x03;  // Type code 1: a debounce, which may be none.
    EXPECT_EQ(setup->OfferedRates(5).front(), 0);
    EXPECT_EQ(setup->OfferedRates(4).front(), 1);
    setup->SetRate(5, 0);
    setup->SetRate(4, 0);
    EXPECT_EQ(table.data[64 + 2 * 5], 0);
    EXPECT_EQ(table.data[64 + 2 * 4], 0);
    setup->SetRate(4, 254);
    EXPECT_EQ(table.data[64 + 2 * 4], 254);
}

TEST(SetupBlock, MemoryFiguresComeFromTheChannelsPointers) {
    LoggerTable table = SetupTable();
    auto setup = SetupBlock::Of(table);
    const auto setWord = [&](std::size_t offset, int value) {
        table.data[offset] = HighByte(value);
        table.data[offset + 1] = LowByte(value);
    };
    setWord(400, 0x8000);
    setWord(416, 0x9000);
    setWord(432, 0xFFFF);
    const ChannelMemory first = setup->Memory(0, 0);
    EXPECT_EQ(first.available, 32767);
    EXPECT_EQ(first.used, 4096);
    EXPECT_EQ(first.left, 28671);

    // The next channel's part starts where the first ends, and its pointer may have wrapped.
    setWord(402, 0xA000);
    setWord(418, 0x9800);
    setWord(434, 0xC000);
    const ChannelMemory second = setup->Memory(1, 0);
    EXPECT_EQ(second.available, 0xC000 - 0xFFFF);
    EXPECT_EQ(second.used, 0x9800 - 0xA000 + second.available);
}

TEST(SetupBlock, AlarmSwitchesAndThresholdsBelongToTheirChannel) {
    LoggerTable table = SetupTable();
    table.data[513 + 2] = 0xF0;
    auto setup = SetupBlock::Of(table);
    setup->ToggleHighAlarm(2);
    setup->ToggleLowAlarm(2);
    EXPECT_EQ(table.data[515], 0xF3);
    setup->SetThreshold(6, 200);
    EXPECT_EQ(table.data[384 + 12], 200);

    table.data[80 + 2 * 6] = 0x05;  // Enabled, type code 2.
    EXPECT_TRUE(setup->HasThresholdList(6, kHasThresholds));
    EXPECT_FALSE(setup->HasThresholdList(6, 0));
    table.data[80 + 2 * 6] = 0x03;
    EXPECT_FALSE(setup->HasThresholdList(6, kHasThresholds));
}

TEST(ThresholdLevels, FollowTheScaleInTheChannelsNotepadRecord) {
    LoggerTable table = SetupTable();
    table.data[80 + 2 * 1] = 0x09;  // Enabled, type code 4.
    auto setup = SetupBlock::Of(table);
    const Bytes notepad = test::NotepadOf({"Site", "", "", "", "", "Level\\x\\Scale\\0.5 m\\y\\z\\Span\\1"});
    const auto levels = ThresholdLevels(*setup, 1, notepad);
    ASSERT_EQ(levels.size(), 255U);
    EXPECT_EQ(FormatLoggerValue(*levels[0], 'e', 4), "0.500");
    EXPECT_EQ(FormatLoggerValue(*levels[254], 'e', 4), "127.5");
    EXPECT_EQ(ThresholdUnits(notepad, 1), "m");
    EXPECT_TRUE(ThresholdLevels(*setup, 2, notepad).empty()) << "no record";

    // A flow counts per hour over the channel's rate.
    table.data[80 + 2 * 1] = 0x05;
    table.data[64 + 2 * 1] = 2;
    table.data[97] = 15;
    table.data[98] = 1;
    const auto flow = ThresholdLevels(*setup, 1, notepad);
    EXPECT_FLOAT_EQ(*flow[0], 1 * 3600 / 1800.0F * 0.5F);
    table.data[64 + 2 * 1] = 0;
    EXPECT_EQ(ThresholdLevels(*setup, 1, notepad)[0], std::nullopt) << "no rate to divide by";
}

TEST(NotepadRows, HiddenRowsKeepTheirPlaceAndTheWindowReachesTheLastShown) {
    const Bytes notepad = test::NotepadOf({"Heading", "Site\\North  \\!Phone\\0123\\Id\\?U100\\\\x\\Last\\abc  "});
    const auto rows = NotepadRows(notepad, 2, HiddenLabels::AlsoControls);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].value, "North");
    EXPECT_EQ(rows[0].width, 7U);
    EXPECT_EQ(rows[1].row, 2);
    EXPECT_TRUE(rows[1].readOnly);
    EXPECT_EQ(rows[2].row, 4);
    EXPECT_EQ(rows[2].ValueField(), 10);
    EXPECT_EQ(RowsSpanned(rows), 5) << "two hidden rows leave gaps";
}

TEST(NotepadRows, AnEntryKeepsTheValuesWidthAndCannotSplitOrEndTheNotepad) {
    Bytes notepad = test::NotepadOf({"Heading", "Site\\North\\Tel\\abcde"});
    const Bytes before = notepad;
    ASSERT_TRUE(EnterNotepadValue(notepad, 2, 2, "Sou"));
    EXPECT_EQ(GetNotepadField(notepad, 2, 2)->text, "Sou  ");
    ASSERT_TRUE(EnterNotepadValue(notepad, 2, 2, "a\\b!cdef"));
    EXPECT_EQ(GetNotepadField(notepad, 2, 2)->text, "a b!c") << "a '!' inside a record is kept";
    ASSERT_TRUE(EnterNotepadValue(notepad, 2, 4, "pump!"));
    EXPECT_EQ(GetNotepadField(notepad, 2, 4)->text, "pump ") << "the record's last character";
    EXPECT_EQ(notepad.size(), before.size());
    EXPECT_FALSE(EnterNotepadValue(notepad, 2, 6, "x"));
}

TEST(ClockDifference, CountsInTheLargestUnitReached) {
    const ClockReading pc{2026, 3, 1, 12, 0, 0};
    const std::tuple<ClockReading, std::int32_t, DifferenceUnit> cases[] = {
        {{2026, 3, 1, 11, 59, 55}, -5, DifferenceUnit::Seconds}, {{2026, 3, 1, 13, 30, 0}, 1, DifferenceUnit::Hours},
        {{2026, 3, 3, 12, 0, 0}, 2, DifferenceUnit::Days},       {{2026, 2, 28, 12, 0, 0}, -1, DifferenceUnit::Days},
        {{2024, 3, 1, 12, 0, 0}, -2, DifferenceUnit::Years},     {{2026, 3, 1, 12, 0, 0}, 0, DifferenceUnit::Seconds},
    };
    for (const auto& [logger, count, unit] : cases) {
        const ClockDifference difference = DifferenceOf(SecondsBetween(logger, pc));
        EXPECT_EQ(difference.count, count) << logger.month << "/" << logger.day << " " << logger.hour;
        EXPECT_EQ(difference.unit, unit) << logger.month << "/" << logger.day << " " << logger.hour;
    }
    EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1) << "2100 is no leap year";
    EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);
}

// Every view of a VSK image, damaged, stays inside its tables.
TEST(SetupBlock, EveryEntryStaysInsideADamagedImage) {
    const Bytes good = test::VskImageBuilder("U100")
                           .Notepad({"Site", "Name\\North\\x\\y", "", "", "Flow\\a\\b\\10 l/s\\c\\d\\e\\/h"})
                           .Build();
    test::ForEachDamage(good, [](ByteView damaged) {
        auto image = ReadLoggerImage(damaged, BrokenTables::KeepWholeOnes);
        if (!image) return;
        const std::uint32_t features = FeatureMask(image->FindTableRecord(0));
        LoggerTable* notepad = image->FindTableRecord(4);
        if (notepad != nullptr) {
            for (int record = 1; record <= 6; ++record) {
                for (const NotepadRow& row : NotepadRows(notepad->data, record, HiddenLabels::MarkedOnly)) {
                    (void)EnterNotepadValue(notepad->data, record, row.ValueField(), "a\\b!");
                }
            }
        }
        if (const LoggerTable* clock = image->FindTableRecord(1)) (void)ReadClockCheck(clock->data);
        LoggerTable* table = image->FindTableRecord(2);
        if (table == nullptr) return;
        auto setup = SetupBlock::Of(*table);
        if (!setup) return;
        (void)setup->OfferedTimeBases(features);
        for (int channel = 0; channel < kChannels; ++channel) {
            (void)setup->Memory(channel, features | kBankedMemory);
            (void)setup->RateLength(setup->Rate(channel));
            if (notepad != nullptr) (void)ThresholdLevels(*setup, channel, notepad->data);
            setup->ToggleHighAlarm(channel);
        }
        if (auto dial = DialOut::Of(*table)) {
            dial->ChooseFrequency(DialFrequency::Weekly);
            dial->StepWindowEnd(TimeWindow::Answer, Step::Down);
            for (int index = 0; index < kDialNumbers; ++index) dial->SetNumber(index, std::string(20, '9'));
        }
        if (auto profiles = PendrelProfiles::Of(*table)) {
            profiles->Choose(RunningProfile::FlowModulation);
            if (notepad != nullptr) (void)profiles->Range(notepad->data);
        }
    });
}

}  // namespace
}  // namespace qarv::panels
