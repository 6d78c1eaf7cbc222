#include "panels/core/profile_table.h"

#include <gmock/gmock.h>

#include "tests/builders/damage.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

using test::Hex;

constexpr int kStep = 15;
constexpr std::size_t kSize = 34 + 3 * 96 + 78;  // Three profiles of 96 steps of a quarter of an hour.

LoggerTable ProfileTableOf(int step = kStep, std::size_t size = kSize) {
    LoggerTable table = MakeTable(9, 65, Bytes(size));
    table.data[0] = static_cast<std::uint8_t>(step);
    return table;
}

const PressureChannel kChannel{.range = 10, .unit = 0, .intervalMinutes = 15};

TEST(ProfileTable, TimesAreCountedInStepsAndIntervals) {
    LoggerTable table = ProfileTableOf();
    auto profile = ProfileTable::Of(table);
    ASSERT_TRUE(profile);
    const std::tuple<const char*, int, const char*> switches[] = {
        {"1:30", 6, "1:30"}, {"0:20", 1, "0:15"}, {"25", 0, "0:00"}, {"70:00", 280 - 256, "6:00"}};
    for (const auto& [typed, stored, shown] : switches) {
        profile->EnterSwitchTime(typed);
        EXPECT_EQ(table.data[1], stored) << typed;
        EXPECT_EQ(MinutesText(profile->SwitchMinutes()), shown) << typed;
    }

    profile->EnterFlowStart(kChannel, "99:00");
    EXPECT_EQ(table.data[32], 255);
    EXPECT_EQ(MinutesText(profile->FlowStartMinutes(kChannel)), "63:45");
    profile->EnterFlowEnd(kChannel, " 2:-15");
    EXPECT_EQ(table.data[33], 7);
    profile->EnterFlowEnd({.range = 10, .unit = 0, .intervalMinutes = 0}, "1:00");
    EXPECT_EQ(table.data[33], 7) << "an interval below a minute divides nothing";
    profile->EnterFlowThreshold("70000");
    EXPECT_EQ(profile->FlowThreshold(), 70000 - 65536);
    EXPECT_TRUE(table.IsChanged());

    LoggerTable noStep = ProfileTableOf(0);
    ProfileTable::Of(noStep)->EnterSwitchTime("1:30");
    EXPECT_EQ(noStep.data[1], 0);
}

TEST(ProfileTable, PressuresAreCountsOfChannelTwosRange) {
    LoggerTable table = ProfileTableOf();
    auto profile = ProfileTable::Of(table);
    const std::pair<const char*, int> cases[] = {{"5", 127}, {"12", 254}, {"-1", 0}, {"x", 0}};
    for (const auto& [typed, raw] : cases) {
        profile->EnterPressure(Pressure::Control, kChannel, typed);
        EXPECT_EQ(table.data[7], raw) << typed;
    }
    profile->EnterPressure(Pressure::Offset, kChannel, "5");
    EXPECT_EQ(profile->PressureText(Pressure::Offset, kChannel, 4), "5.000");
    profile->EnterPressure(Pressure::Offset, {}, "5");
    EXPECT_EQ(table.data[6], 0) << "a zero range stores 0";
}

TEST(ProfileTable, PointersSelectAProfileAndAreWrittenBackExactly) {
    LoggerTable table = ProfileTableOf();
    auto profile = ProfileTable::Of(table);
    const std::pair<Bytes, int> cases[] = {
        {Hex("00 25"), 0}, {Hex("00 26"), 0}, {Hex("00 87"), 1}, {Hex("01 00"), 2}, {Hex("FF FF"), 2}};
    for (const auto& [pointer, selected] : cases) {
        table.data[4] = pointer[0];
        table.data[5] = pointer[1];
        EXPECT_EQ(profile->SelectedProfile(ProfileList::Current), selected);
        const int exact = 38 + 96 * selected;
        EXPECT_EQ(table.data[4] << 8 | table.data[5], exact);
    }
    EXPECT_EQ(table.flags, 0) << "normalising is no change";

    profile->SelectProfile(ProfileList::DesiredNext, 1);
    EXPECT_EQ(table.data[kSize - 78] << 8 | table.data[kSize - 77], 38 + 96);
    EXPECT_EQ(table.flags, kNamesChanged);
}

TEST(ProfileTable, NamesFillWhenEmptyAndAreCutTo18) {
    LoggerTable table = ProfileTableOf();
    auto profile = ProfileTable::Of(table);
    for (int k = 0; k < ProfileTable::kProfiles; ++k) profile->FillEmptyName(k, "Profile " + std::to_string(k + 1));
    EXPECT_EQ(profile->Name(2), "Profile 3");
    EXPECT_EQ(table.flags, 0);
    profile->SetName(1, "Weekday pressure profile");
    EXPECT_EQ(profile->Name(1), "Weekday pressure p");
    EXPECT_EQ(table.data[kSize - 78 + 18 + 20 + 18], 0) << "NUL-terminated in its slot";
    profile->TogglePriority(6);
    EXPECT_EQ(table.data[kSize - 78 + 15], 0x80);
    EXPECT_TRUE(profile->IsLowPriority(6));
    EXPECT_EQ(table.flags, kNamesChanged);
}

TEST(ProfileTable, PasteNeedsTheSameStepAndRoomForTheSource) {
    LoggerTable source = ProfileTableOf();
    for (std::size_t i = 1; i < source.data.size(); ++i) source.data[i] = static_cast<std::uint8_t>(i);
    const auto sourceView = ProfileTable::Of(source);

    for (const auto& target : {ProfileTableOf(30), ProfileTableOf(0), ProfileTableOf(kStep, kSize - 1)}) {
        LoggerTable copy = target;
        EXPECT_EQ(ProfileTable::Of(copy)->PasteFrom(*sourceView, true), ProfilePaste::Refused);
        EXPECT_EQ(copy.data, target.data) << "no byte changes";
        EXPECT_EQ(copy.flags, LoggerTable::kChanged | kNamesChanged) << "but the table is marked all the same";
    }

    for (const bool fresh : {false, true}) {
        LoggerTable target = ProfileTableOf();
        ASSERT_EQ(ProfileTable::Of(target)->PasteFrom(*sourceView, fresh), ProfilePaste::Pasted);
        const auto same = [&](std::size_t offset) { return target.data[offset] == source.data[offset]; };
        EXPECT_TRUE(same(1) && same(2) && same(3) && same(6) && same(16) && same(17) && same(30) && same(33));
        EXPECT_EQ(same(4) && same(5), fresh);
        EXPECT_FALSE(same(7) || same(14) || same(15) || same(28)) << "control pressure, mode, status, flow value";
        EXPECT_TRUE(std::equal(target.data.begin() + 34, target.data.end(), source.data.begin() + 34));
        EXPECT_EQ(target.flags, LoggerTable::kChanged | kNamesChanged);
    }
}

TEST(ProfileTable, EveryEntryStaysInsideADamagedImage) {
    const Bytes good = test::ImageBuilder()
                           .Table(2, 2, 60)
                           .Table(9, 65, ProfileTable::kSmallestSize + 3)
                           .Set(9, 0, Hex("01 05 00 30 FF FF"))
                           .Set(2, 0, Hex("02 58 20 00 04"))
                           .Build();
    test::ForEachDamage(good, [](ByteView damaged) {
        auto image = ReadLoggerImage(damaged, BrokenTables::KeepWholeOnes);
        if (!image) return;
        const PressureChannel channel = PressureChannelOf(*image).value_or(PressureChannel{});
        for (LoggerTable& table : image->tables) {
            auto profile = ProfileTable::Of(table);
            if (!profile) continue;
            for (const auto list : {ProfileList::Current, ProfileList::CurrentNext, ProfileList::DesiredNext}) {
                (void)profile->SelectedProfile(list);
            }
            for (int k = 0; k < ProfileTable::kProfiles; ++k) profile->FillEmptyName(k, "Profile");
            (void)profile->PressureText(Pressure::Control, channel, 4);
            profile->EnterSwitchTime("23:59");
            profile->EnterFlowStart(channel, "1:00");
            for (int row = 0; row < ProfileTable::kAlarmRows; ++row) profile->TogglePriority(row);
            (void)profile->PasteFrom(*profile, true);
        }
    });
}

}  // namespace
}  // namespace qarv::panels
