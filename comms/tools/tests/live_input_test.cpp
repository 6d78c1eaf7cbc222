// Input configuration: the scaling a channel's record gives, the values of readings, and setting a value.
#include "comms/tools/live_input.h"

#include <gtest/gtest.h>

#include "common/formats/notepad.h"

namespace qarv::comms {
namespace {

using namespace live_type;

// Three records ahead of channel 0's record, which holds the given fields.
Bytes ChannelNotepad(const std::vector<std::string>& channel0) {
    Bytes notepad;
    const auto add = [&](const std::vector<std::string>& fields) {
        Bytes record;
        for (const std::string& field : fields) {
            record.insert(record.end(), field.begin(), field.end());
            record.push_back(0);
        }
        notepad.push_back(static_cast<std::uint8_t>(record.size()));
        notepad.insert(notepad.end(), record.begin(), record.end());
    };
    for (int r = 1; r <= 3; ++r) add({"R", "x"});
    add(channel0);
    notepad.push_back(0);
    return notepad;
}

std::string Shown(const InputScaling& s, float value) {
    return LiveValueText(s, value) + " " + s.units;
}

TEST(LiveInput, AVoltageReadingIsShownAndSettingItRewritesTheOffsetInPlace) {
    Bytes notepad = ChannelNotepad({"NAME", "Level", "SCALE", "0.1 m", "OFFSET", "!12.5"});
    const auto s = LoadInputScaling(notepad, 0, kVoltage, 0).value();
    EXPECT_EQ(s.editableWidth, 4U);
    // An answer after a CR keeps all four digits: (0x06 << 7) + 0x07 = 775, 775 * 0.1 + 12.5 = 90.0.
    const auto raw = TerminalRaw("\r0607").value();
    EXPECT_EQ(raw, 775U);
    EXPECT_EQ(Shown(s, ScaleInputRaw(s, kVoltage, raw)), "90.0 m");

    // 100 - 90 + 12.5 = 22.5, fitted to the four characters of "12.5".
    ASSERT_TRUE(SetInputValue(notepad, 0, s, kVoltage, "100", "90.0"));
    const auto offset = GetNotepadField(notepad, ChannelRecordNumber(0), 6).value();
    EXPECT_EQ(offset.text, "22.5");
    EXPECT_EQ(offset.mark, FieldMark::Hidden);
    EXPECT_EQ(notepad[offset.offset - 1], '!');

    // 1000 - 10 + 12.5 = 1002.5 needs more than four characters: nothing is written.
    const Bytes before = notepad;
    EXPECT_FALSE(SetInputValue(notepad, 0, LoadInputScaling(notepad, 0, kVoltage, 0).value(), kVoltage, "1000", "10"));
    EXPECT_EQ(notepad, before);
}

TEST(LiveInput, ScaleFieldsKeepSignAndExponent) {
    const struct {
        std::string field;
        float scale;
        int decimals;
        std::string units;
    } cases[] = {
        {" -1E+3 bar  ", -1000, 0, "bar"},
        {"1.5e2 l", 150, 1, "l"},
        {"0.12345678 mV", 0.12345678F, 7, "mV"},
        {"m3", 1, 0, "m3"},
        {"- m", 1, 0, "m"},
        {"+m", 1, 0, "m"},
        {"E5 x", 0, 0, "x"},
    };
    for (const auto& [field, scale, decimals, units] : cases) {
        InputScaling s;
        ParseScaleField(field, s);
        EXPECT_FLOAT_EQ(s.scale, scale) << field;
        EXPECT_EQ(std::tie(s.decimals, s.units), std::tie(decimals, units)) << field;
    }
}

TEST(LiveInput, ChannelsWithoutARecordTakeTheirTypesDefaults) {
    const Bytes none = ChannelNotepad({"NAME"});
    const auto frequency = LoadInputScaling(none, 0, kFrequency, 50).value();
    EXPECT_EQ(frequency.decimals, 2);
    EXPECT_EQ(frequency.units, "Hertz");
    EXPECT_FLOAT_EQ(frequency.span, 50);
    const auto volts = LoadInputScaling(none, 0, kVoltage, 0).value();
    EXPECT_EQ(Shown(volts, ScaleInputRaw(volts, kVoltage, 123)), "12.30 Volts");
    const auto shaft = LoadInputScaling(none, 0, kShaft, 0).value();
    EXPECT_FLOAT_EQ(ScaleInputRaw(shaft, kShaft, (0x7FU << 14) + (0x7FU << 7) + 0x7F), -1);  // 21-bit signed.
    EXPECT_EQ(shaft.editableWidth, 0U);
}

TEST(LiveInput, CountsTakeTheirLabelsAndRateFromTheRecord) {
    const Bytes notepad =
        ChannelNotepad({"NAME", "Flow", "SCALE", "10 l", "LABEL", "Flow", "RATE", " /15m ", "TOTAL", "Volume"});
    const auto s = LoadInputScaling(notepad, 0, kCount, 0).value();
    EXPECT_EQ(s.rateUnits, "l/15m");
    EXPECT_EQ(s.ratePeriod, 900U);
    EXPECT_FLOAT_EQ(s.scale, 40);  // 10 * 60 / 15.
    EXPECT_EQ(s.currentLabel, "Flow");
    EXPECT_EQ(s.totalLabel, "Volume");
    EXPECT_EQ(s.editableWidth, 0U);
    // One pulse every 2500 ms, scale 40, over 900 s: 40 * 900 * 1000 / 2500.
    EXPECT_FLOAT_EQ(PulseRateValue(s, 1, 2500, 900), 14400);
    EXPECT_FLOAT_EQ(PulseRateValue(s, 1, 0, 900), 0);
    // An event input needs its label and total fields.
    EXPECT_FALSE(LoadInputScaling(ChannelNotepad({"NAME", "Flow", "SCALE", "10 l"}), 0, kEvent, 0));
}

TEST(LiveInput, TerminalAnswersAndTypedNumbers) {
    EXPECT_EQ(TerminalRaw("01Ff"), (0x01U << 7) + 0xFF);
    EXPECT_EQ(TerminalRaw("\r01F0"), (0x01U << 7) + 0xF0);
    EXPECT_FALSE(TerminalRaw("\r01F"));
    EXPECT_FALSE(TerminalRaw("01G0"));

    EXPECT_FLOAT_EQ(ParseNumberText("-12"), -12);
    EXPECT_FLOAT_EQ(ParseNumberText("-12.5"), -12.5);
    EXPECT_EQ(FitNumberText("3.250000", 6), "3.2500");
    EXPECT_EQ(FitNumberText("3.25", 10), "      3.25");
    EXPECT_EQ(FitNumberText(" 3.250000", 10), "  3.250000");
    EXPECT_FALSE(FitNumberText("1002.500000", 4));
    EXPECT_FALSE(FitNumberText("1002500", 4));
    EXPECT_FALSE(FitNumberText(".500000", 4));
    EXPECT_FALSE(FitNumberText("1.5", 50));
}

}  // namespace
}  // namespace qarv::comms
