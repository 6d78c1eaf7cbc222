#include "panels/core/pendrel_profiles.h"

#include <gmock/gmock.h>

#include "panels/core/value_text.h"
#include "tests/builders/image_builder.h"

namespace qarv::panels {
namespace {

LoggerTable SetupOf() {
    return MakeTable(2, 2, Bytes(1040));
}

TEST(PendrelProfiles, TheFlowRangeComesFromPulsesTimeUnitAndTheFlowChannelsNotepad) {
    LoggerTable setup = SetupOf();
    auto profiles = PendrelProfiles::Of(setup);
    ASSERT_TRUE(profiles);
    profiles->EnterPulses("10");
    profiles->EnterTimeUnit("0.5");
    const auto notepad = [](std::vector<std::string> channel) {
        std::vector<std::string> lines{"QARV", "", "", "", "", "", ""};  // Records 1 to 7.
        lines.insert(lines.end(), channel.begin(), channel.end());
        return test::NotepadOf(lines);
    };
    const FlowRange hourly = profiles->Range(notepad({"CH 3 NAME\\Flow\\PULSE\\0.1 m3"}));
    ASSERT_TRUE(hourly.top);
    EXPECT_EQ(FormatLoggerValue(*hourly.top), "7200.0");
    EXPECT_EQ(FormatLoggerValue(*hourly.top / 255), "28.235");
    EXPECT_EQ(hourly.unit, "m3/h");
    EXPECT_EQ(profiles->Range(notepad({"CH 3 NAME\\Flow\\PULSE\\0.1 m3\\OFFSET\\0\\RATE\\/m"})).unit, "m3/m");
    EXPECT_EQ(profiles->Range(notepad({"CH 3 NAME\\Flow\\PULSE\\0.1 m3\\OFFSET\\0\\RATE\\/x"})).unit, "m3/h");
    EXPECT_EQ(profiles->Range(notepad({"CH 3 NAME\\Flow\\PULSE\\0.1"})).unit, "Unknown/h");
    setup.data[271] = 0;
    EXPECT_FALSE(profiles->Range(notepad({"CH 3 NAME\\Flow\\PULSE\\0.1 m3"})).top) << "a time unit of 0: no range";
}

TEST(PendrelProfiles, EntriesAreHeldToAByteAndTheControlByteFollowsTheProfile) {
    LoggerTable setup = SetupOf();
    auto profiles = PendrelProfiles::Of(setup);
    const std::pair<const char*, int> pulses[] = {{"0", 1}, {"300", 255}, {"x", 1}, {"12", 12}};
    for (const auto& [typed, stored] : pulses) {
        profiles->EnterPulses(typed);
        EXPECT_EQ(profiles->Pulses(), stored) << typed;
    }
    const std::pair<const char*, int> units[] = {{"0.05", 1}, {"30", 255}, {"0.7", 7}, {"2.55", 26}};
    for (const auto& [typed, stored] : units) {
        profiles->EnterTimeUnit(typed);
        EXPECT_EQ(profiles->TimeUnitTenths(), stored) << typed;
    }

    setup.data[149] = 0x80;
    setup.data[261] = 250;
    setup.flags = 0;
    profiles->NormaliseControl();
    EXPECT_EQ(setup.data[149], 136);
    EXPECT_FALSE(setup.IsChanged());
    profiles->Choose(RunningProfile::FlowModulation);
    EXPECT_EQ(setup.data[149], 138);
    EXPECT_EQ(setup.data[261], 252);
    profiles->ToggleControl();
    EXPECT_EQ(setup.data[149], 0);
    profiles->Choose(RunningProfile::TimeProfile2);
    EXPECT_EQ(setup.data[149], 0) << "control stays off";
    profiles->ChooseStep(7);
    EXPECT_EQ(profiles->StepMinutes(), 6);
}

}  // namespace
}  // namespace qarv::panels
