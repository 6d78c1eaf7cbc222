#include "panels/core/master_table.h"

#include <gmock/gmock.h>

#include "tests/builders/damage.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

using test::Hex;

LoggerTable MasterTableOf(std::size_t size = 100) {
    return MakeTable(0, 0, Bytes(size));
}

Bytes Slice(const LoggerTable& table, std::size_t offset, std::size_t count) {
    return {table.data.begin() + static_cast<std::ptrdiff_t>(offset),
            table.data.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

TEST(MasterTable, DialNumbersKeepWhatTheLoggerCanDial) {
    const std::pair<const char*, const char*> cases[] = {
        {"0t12p3x4", "0T12P34"},
        {"01632 (555) 12-34,~", "01632 (555) "},
        {"abc", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(DialableNumber(typed), kept) << typed;

    LoggerTable table = MasterTableOf();
    auto view = MasterTable::Of(table);
    ASSERT_TRUE(view);
    table.data[19 + 12 + 11] = '9';
    EXPECT_EQ(view->EnterDialNumber(1, "0t12p3x4"), "0T12P34");
    EXPECT_EQ(Slice(table, 31, 12), ToBytes(std::string_view("0T12P34\0\0\0\0\0", 12)));
    EXPECT_EQ(view->DialNumber(1), "0T12P34");
    view->EnterDialNumber(2, "123456789012345");
    EXPECT_EQ(view->DialNumber(2), "123456789012") << "twelve characters and no NUL";
    EXPECT_EQ(table.data[55], 0);
    EXPECT_TRUE(table.IsChanged());
}

TEST(MasterTable, AUnitIdOutsideSixteenBitsIsIgnored) {
    LoggerTable table = MasterTableOf();
    auto view = MasterTable::Of(table);
    view->EnterUnitId("1234");
    EXPECT_EQ(Slice(table, 0, 2), Hex("04 D2"));
    for (const char* ignored : {"70000", "-1", "none"}) {
        view->EnterUnitId(ignored);
        EXPECT_EQ(view->UnitId(), 1234) << ignored;
    }
}

TEST(MasterTable, ShowsTheLoggersState) {
    LoggerTable table = MasterTableOf();
    auto view = MasterTable::Of(table);
    table.data[64] = 0x40;
    EXPECT_EQ(view->MemoryKilobytes(), 4096U);
    table.data[64] = 0x00;
    table.data[65] = 0x03;
    table.data[66] = 0xFF;
    EXPECT_EQ(view->MemoryKilobytes(), 0U);
    table.data[60] = 99;
    EXPECT_EQ(view->Clock().year, 1999);
    table.data[60] = 5;
    EXPECT_EQ(view->Clock().year, 2005);
    const std::pair<std::uint8_t, ControlRegister> states[] = {
        {0, ControlRegister::Standby}, {1, ControlRegister::Active}, {2, ControlRegister::Unknown}};
    for (const auto& [byte, state] : states) {
        table.data[18] = byte;
        EXPECT_EQ(view->State(), state) << int{byte};
    }
}

TEST(MasterTable, PasteTakesMasksPrioritiesAndOnAHomeLoggerTheNumbers) {
    LoggerTable source = MasterTableOf();
    for (std::size_t i = 0; i < source.data.size(); ++i) source.data[i] = static_cast<std::uint8_t>(i + 1);
    for (const bool local : {false, true}) {
        LoggerTable target = MasterTableOf();
        MasterTable::Of(target)->PasteFrom(*MasterTable::Of(source), local);
        EXPECT_EQ(Slice(target, 0, 2), Bytes(2)) << "unit ID";
        EXPECT_EQ(target.data[15], 0) << "status";
        EXPECT_EQ(Slice(target, 16, 2), Hex("11 12"));
        EXPECT_EQ(Slice(target, 19, 36), local ? Slice(source, 19, 36) : Bytes(36));
        EXPECT_EQ(Slice(target, 67, 12), Slice(source, 67, 12));
        EXPECT_EQ(Slice(target, 81, 2), Bytes(2)) << "the watchdog's priority";
        EXPECT_EQ(target.flags, LoggerTable::kChanged | kNamesChanged);
    }
}

TEST(MasterTable, OnlyTheMasterTableOfFullSizeHasAView) {
    LoggerTable shortTable = MasterTableOf(MasterTable::kSmallestSize - 1);
    EXPECT_FALSE(MasterTable::Of(shortTable));
    LoggerTable otherNumber = MakeTable(5, 0, Bytes(100));
    EXPECT_FALSE(MasterTable::Of(otherNumber));

    const Bytes good = test::ImageBuilder().Table(0, 0, MasterTable::kSmallestSize).Build();
    test::ForEachDamage(good, [](ByteView damaged) {
        auto image = ReadLoggerImage(damaged, BrokenTables::KeepWholeOnes);
        if (!image) return;
        for (LoggerTable& table : image->tables) {
            auto view = MasterTable::Of(table);
            if (!view) continue;
            (void)view->Clock();
            (void)view->MemoryKilobytes();
            for (int i = 0; i < MasterTable::kDialNumbers; ++i) (void)view->EnterDialNumber(i, "0t12p3x4");
            for (const int bit : MasterTable::kPowerAlarmBits) {
                view->TogglePriority(bit);
                view->ToggleStatus(bit, 0xFF);
            }
            view->PasteFrom(*view, true);
        }
    });
}

}  // namespace
}  // namespace qarv::panels
