#include "panels/core/data_table.h"

#include <gmock/gmock.h>

#include "common/formats/logger_float.h"
#include "tests/builders/damage.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

using test::Hex;

constexpr std::size_t kSize = 100;

// A data table as the logger sends it, its stated length counting the data and the four bytes before it.
LoggerTable DataTableOf(std::uint8_t kind, std::size_t size = kSize) {
    return MakeTable(1, kind, Bytes(size));
}

Bytes Slice(const LoggerTable& table, std::size_t offset, std::size_t count) {
    return {table.data.begin() + static_cast<std::ptrdiff_t>(offset),
            table.data.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

void SetRange(LoggerTable& table, float range) {
    const LoggerFloat bytes = EncodeLoggerFloat(range);
    std::copy(bytes.begin(), bytes.end(), table.data.begin() + 2);
}

TEST(DataTable, RangeIsStoredAsALoggerFloatAndShownAgainFromIt) {
    LoggerTable table = DataTableOf(2);
    auto view = DataTable::Of(table);
    ASSERT_TRUE(view);
    view->EnterRange("10");
    EXPECT_EQ(Slice(table, 2, 3), Hex("20 00 04"));
    EXPECT_EQ(view->RangeText(), "10.000");
    EXPECT_TRUE(table.IsChanged());

    view->EnterRange("not a number");
    EXPECT_EQ(Slice(table, 2, 3), Hex("00 00 FF")) << "zero form";
    EXPECT_EQ(view->LevelText(AlarmLevel::High), "") << "no value on a zero range";
}

TEST(DataTable, ACountInputShowsTheValueOfOnePulse) {
    LoggerTable table = DataTableOf(10);
    auto view = DataTable::Of(table);
    view->EnterRange("0.5");
    EXPECT_EQ(view->Range(), 16383.0F) << "0.5 x 32766, truncated to 16 bits of mantissa";
    EXPECT_EQ(view->RangeText(), "0.5000");
}

TEST(DataTable, TheIntervalShowsInOneUnitAndTakesAnEntryInAny) {
    const std::pair<int, RateFields> shown[] = {
        {600, {.minutes = 1}}, {150, {.seconds = 15}}, {15, {.tenths = 15}}, {0, {}}};
    for (const auto& [tenths, fields] : shown) {
        LoggerTable table = DataTableOf(2);
        table.data[0] = HighByte(tenths);
        table.data[1] = LowByte(tenths);
        const RateFields rate = DataTable::Of(table)->Rate();
        EXPECT_EQ(rate.minutes, fields.minutes) << tenths;
        EXPECT_EQ(rate.seconds, fields.seconds) << tenths;
        EXPECT_EQ(rate.tenths, fields.tenths) << tenths;
    }

    LoggerTable table = DataTableOf(2);
    auto view = DataTable::Of(table);
    view->EnterRate(RateField::Minutes, "200");
    EXPECT_EQ(Slice(table, 0, 2), Hex("FF 78")) << "109 minutes, the most that fits";
    view->EnterRate(RateField::Seconds, "99999");
    EXPECT_EQ(view->Interval(), 65530);
    view->EnterRate(RateField::Tenths, "70000");
    EXPECT_EQ(view->Interval(), 70000 - 65536) << "tenths as typed, in 16 bits";
    for (const char* ignored : {"0", "", "x", "-5"}) {
        view->EnterRate(RateField::Minutes, ignored);
        EXPECT_EQ(view->Interval(), 70000 - 65536) << ignored;
    }
}

TEST(DataTable, TheUnitListShowsEveryStoredUnit) {
    const std::pair<int, std::optional<int>> cases[] = {{0, 0},   {13, 13}, {20, 14},           {26, 20},
                                                        {14, 14}, {15, 15}, {16, std::nullopt}, {27, std::nullopt}};
    for (const auto& [unit, index] : cases) EXPECT_EQ(UnitListIndex(unit), index) << unit;
}

TEST(DataTable, AlarmLevelsAreCountsOfTheRange) {
    LoggerTable table = DataTableOf(2);
    SetRange(table, 10);
    auto view = DataTable::Of(table);
    view->EnterLevel(AlarmLevel::High, "5");
    EXPECT_EQ(table.data[9], 127);
    EXPECT_EQ(view->LevelText(AlarmLevel::High), "5.0000");
    view->EnterLevel(AlarmLevel::Low, "-3");
    EXPECT_EQ(table.data[8], 0) << "held to the range";
    view->EnterLevel(AlarmLevel::Low, "11");
    EXPECT_EQ(table.data[8], 254);

    // A frequency input counts in words; the byte keeps the low bits of a level above 255 counts.
    LoggerTable frequency = DataTableOf(8);
    SetRange(frequency, 32766);
    DataTable::Of(frequency)->EnterLevel(AlarmLevel::High, "300");
    EXPECT_EQ(frequency.data[9], 300 - 256);
    EXPECT_EQ(DataTable::Of(frequency)->LevelText(AlarmLevel::High), "44.000");
}

TEST(DataTable, ATemperatureOfStrategyTwoCarriesAnOffset) {
    LoggerTable table = DataTableOf(2);
    SetRange(table, 127);
    table.data[5] = 8;  // deg.C
    table.data[14] = static_cast<std::uint8_t>(-10);
    EXPECT_EQ(DataTable::Of(table)->Offset(), -5.0F);
    table.kind = 3;
    EXPECT_EQ(DataTable::Of(table)->Offset(), 0.0F);
}

TEST(DataTable, TheCurrentValueIsShownInThousandthsOnlyForSmallPressuresFlowsAndSpeeds) {
    LoggerTable table = DataTableOf(2);
    SetRange(table, 254);
    table.data[10] = 0;
    table.data[11] = 0;
    auto view = DataTable::Of(table);
    table.data[5] = 24;  // psi
    SetRange(table, 1);
    table.data[10] = 127;
    EXPECT_EQ(view->CurrentText(), "0.5000");
    EXPECT_FALSE(view->ShowsMilli());
    table.data[5] = 0;  // bars-G
    EXPECT_EQ(view->CurrentText(), "500.00");
    EXPECT_TRUE(view->ShowsMilli());

    // A count input gives a rate per hour; nothing is divided by a zero interval.
    LoggerTable count = DataTableOf(10);
    SetRange(count, 32766);
    count.data[5] = 20;
    count.data[10] = 0;
    count.data[11] = 6;
    auto counts = DataTable::Of(count);
    EXPECT_EQ(counts->CurrentValue(), 0.0F);
    count.data[0] = HighByte(600);  // One minute: 6 pulses a minute are 360 an hour.
    count.data[1] = LowByte(600);
    EXPECT_EQ(counts->CurrentText(), "360.00");
    EXPECT_TRUE(counts->ShowsPerHour());
}

TEST(DataTable, PointsAreCountedFromTheStatedLength) {
    LoggerTable table = DataTableOf(3);
    table.statedLength = 438;
    table.data[6] = 0;
    table.data[7] = 38 + 4 * 7;
    auto view = DataTable::Of(table);
    EXPECT_EQ(view->Capacity(), 100U);
    EXPECT_EQ(view->StoredPoints(), 7U);
    table.statedLength = 37;
    table.data[7] = 37;
    EXPECT_EQ(view->Capacity(), 0U);
    EXPECT_EQ(view->StoredPoints(), 0U);
}

TEST(DataTable, NameAndPrioritiesLiveInTheTrailerAndMarkOnlyTheNames) {
    LoggerTable table = DataTableOf(2);
    auto view = DataTable::Of(table);
    view->FillEmptyName("Analog Input 1");
    EXPECT_EQ(view->Name(), "Analog Input ") << "13 characters";
    EXPECT_EQ(table.flags, 0) << "filling the default is no change";
    view->FillEmptyName("Other");
    EXPECT_EQ(view->Name(), "Analog Input ");

    view->SetName("Reservoir level north");
    EXPECT_EQ(view->Name(), "Reservoir lev");
    EXPECT_EQ(Slice(table, kSize - 32 + 17, 15), ToBytes(std::string_view("Reservoir lev\0\0", 15)));
    view->TogglePriority(5);
    EXPECT_EQ(Slice(table, kSize - 32 + 11, 2), Hex("00 80"));
    EXPECT_TRUE(view->IsLowPriority(5));
    EXPECT_EQ(table.flags, kNamesChanged | kDataTableNamesChanged);
}

TEST(DataTable, OnlyAStatusThatTheLoggerSetCanBeCleared) {
    LoggerTable table = DataTableOf(2);
    table.data[15] = 0b000100;
    auto view = DataTable::Of(table);
    view->ToggleStatus(0, table.data[15]);
    EXPECT_EQ(table.data[15], 0b000100);
    EXPECT_FALSE(table.IsChanged());
    view->ToggleStatus(2, 0b000100);
    EXPECT_EQ(table.data[15], 0);
    view->ToggleStatus(2, 0b000100);
    EXPECT_EQ(table.data[15], 0b000100);
    view->ToggleAlarmMask(1);
    view->ToggleDialMask(5);
    EXPECT_EQ(Slice(table, 16, 2), Hex("02 20"));
}

TEST(DataTable, PasteTakesTheSettingsOnlyWhenTheLoggerWouldReceiveThem) {
    LoggerTable source = DataTableOf(2, 80);
    for (std::size_t i = 0; i < source.data.size(); ++i) source.data[i] = static_cast<std::uint8_t>(i + 1);
    for (const bool editable : {false, true}) {
        LoggerTable target = DataTableOf(2);
        DataTable::Of(target)->PasteFrom(*DataTable::Of(source), editable);
        EXPECT_EQ(Slice(target, 0, 6), editable ? Hex("01 02 03 04 05 06") : Bytes(6)) << editable;
        EXPECT_EQ(Slice(target, 6, 2), Bytes(2)) << "the store pointer stays";
        EXPECT_EQ(Slice(target, 8, 2), Hex("09 0A"));
        EXPECT_EQ(Slice(target, 10, 6), Bytes(6)) << "sample, offset and status stay";
        EXPECT_EQ(Slice(target, 16, 2), Hex("11 12"));
        EXPECT_EQ(Slice(target, kSize - 32, 32), Slice(source, 80 - 32, 32)) << "the trailers end both tables";
        EXPECT_TRUE(target.IsChanged());
    }
}

TEST(DataTable, ATableTooShortForThePanelHasNoView) {
    LoggerTable oneByte = DataTableOf(5, 1);
    EXPECT_FALSE(DataTable::Of(oneByte)) << "the comms handler sends some strategies with one byte";
    LoggerTable justEnough = DataTableOf(5, DataTable::kSmallestSize);
    EXPECT_TRUE(DataTable::Of(justEnough));
    LoggerTable master = MakeTable(0, 0, Bytes(kSize));
    EXPECT_FALSE(DataTable::Of(master));
}

// Every entry on every table of a damaged image stays inside the table.
TEST(DataTable, EveryEntryStaysInsideADamagedTable) {
    const Bytes good = test::ImageBuilder()
                           .Table(1, 2, DataTable::kSmallestSize)
                           .Table(2, 10, 70)
                           .Table(3, 8, 61)
                           .Set(1, 0, Hex("00 96 20 00 04 08 00 40 10 20 30 40"))
                           .Build();
    test::ForEachDamage(good, [](ByteView damaged) {
        auto image = ReadLoggerImage(damaged, BrokenTables::KeepWholeOnes);
        if (!image) return;
        for (LoggerTable& table : image->tables) {
            auto view = DataTable::Of(table);
            if (!view) continue;
            (void)view->Name();
            (void)view->Rate();
            (void)view->RangeText();
            (void)view->CurrentText();
            (void)view->LevelText(AlarmLevel::Low);
            (void)view->StoredPoints();
            (void)view->Capacity();
            (void)view->LastHighAlarm();
            (void)view->LastLowAlarm();
            for (int event = 0; event < kAlarmEvents; ++event) {
                (void)view->IsLowPriority(event);
                view->TogglePriority(event);
                view->ToggleStatus(event, 0xFF);
            }
            view->FillEmptyName("Analog Input 1");
            view->EnterLevel(AlarmLevel::High, "1e30");
            view->EnterRange("-1e30");
            view->EnterRate(RateField::Minutes, "9999999999999");
            view->PasteFrom(*view, true);
        }
    });
}

}  // namespace
}  // namespace qarv::panels
