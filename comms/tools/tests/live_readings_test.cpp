// Input configuration against a simulated VSK logger: the settings read, live readings in terminal mode and from
// memory, pulse counting, and writing a set value back.
#include "comms/tools/live_readings.h"

#include <gtest/gtest.h>

#include "comms/link/commands.h"
#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using namespace live_code;
using Codes = std::vector<std::pair<std::uint32_t, std::int64_t>>;

constexpr std::uint8_t kAddress = 42;

// Keeps what was posted; a chosen code may cancel the conversation, as closing the dialog would.
class RecordingHost final : public ToolHost {
public:
    explicit RecordingHost(CommsState& state) : state_(state) {}
    void Post(std::uint32_t code, std::int64_t detail) override {
        codes.emplace_back(code, detail);
        if (code == cancelOn) state_.cancelRequested = true;
    }
    bool Ask(ToolQuestion /*question*/) override { return false; }
    std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }

    [[nodiscard]] Codes Take() { return std::exchange(codes, {}); }

    Codes codes;
    std::uint32_t cancelOn = 0;

private:
    CommsState& state_;
};

// Channel 0 of the given type, logging every 15 minutes; the control byte is also the logger's status.
sim::VskLoggerConfig Logger(std::uint8_t type0, std::uint8_t control, std::string channel0) {
    sim::VskLoggerConfig config;
    config.idText = "U100";
    config.address = kAddress;
    config.logging = false;
    config.notepad = {"QARV", "LOGGER", "", std::move(channel0)};
    Bytes table(35);
    table[0] = 1;
    table[0x10] = static_cast<std::uint8_t>(type0 << 1 | 1);
    table[0x20] = control;
    table[0x21] = 15;
    table[0x22] = 1;
    config.memory.push_back({0x40, table});
    config.liveInputs.resize(8);
    return config;
}

class LiveReadings : public test::LinkFixture {
protected:
    void OpenOn(sim::VskLogger& logger, int port = 3) {
        ports.Attach(port, logger);
        Open(port);
        state.protocol = Protocol::Vsk;
        state.loggerAddress = kAddress;
    }

    void ReadSettings() {
        ReadInputSettings(link, host, {}, model);
        ASSERT_EQ(host.Take(), (Codes{{kReadingSettings, 0}, {kReadingNotepad, 0}, {kSettingsRead, 200}}));
    }

    Codes Reading(int channel) {
        model.channel = channel;
        RunLiveReading(link, host, model, {});
        return host.Take();
    }

    [[nodiscard]] std::string Shown(float value) const {
        return LiveValueText(model.scaling, value) + " " + model.scaling.units;
    }

    RecordingHost host{state};
    LiveInputModel model;
};

TEST_F(LiveReadings, ATerminalReadingIsShownAndASetValueRewritesTheOffset) {
    sim::VskLoggerConfig config = Logger(live_type::kVoltage, 0, "CH 1\\Level & Head\\SCALE\\0.1 m\\OFFSET\\!12.5");
    config.liveInputs[0] = sim::VskLiveInput{.reading = "0607"};  // After a CR, as the logger sends it.
    sim::VskLogger logger(config);
    OpenOn(logger);
    ReadSettings();
    EXPECT_EQ(model.channelCount, 1);
    EXPECT_EQ(model.base.seconds, 900U);

    EXPECT_EQ(Reading(0), (Codes{{kReadingInput, 0}, {kChannelNamed, 0}, {kCurrentValue, 1}, {kEnded, 0}}));
    EXPECT_EQ(model.channelText, "Level && Head (c&h. 1 of 1)");  // The name shows its & as written.
    // (0x06 << 7) + 0x07 = 775; 775 * 0.1 + 12.5 = 90.0.
    EXPECT_EQ(Shown(model.current), "90.0 m");
    EXPECT_TRUE(model.setAllowed);
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);  // Left with "Q".

    // 100 - 90 + 12.5: the offset's four characters become 22.5.
    ASSERT_TRUE(SetInputValue(state.notepad, 0, model.scaling, model.type, "100", "90.0"));
    WriteInputValues(link, host, model);
    EXPECT_EQ(host.Take(), (Codes{{kWritten, 0}}));
    EXPECT_EQ(logger.Notepad().at(3), "CH 1\\Level & Head\\SCALE\\0.1 m\\OFFSET\\!22.5");
    EXPECT_EQ(logger.Memory(0x60), 0);  // Only a shaft's count is zeroed.
}

TEST_F(LiveReadings, AFrequencyWithoutARecordIsScaledByItsDivider) {
    // Settings bit 5: the byte at 0x006B is read first. The logger answers without a leading CR.
    sim::VskLoggerConfig config = Logger(live_type::kFrequency, 0, "");
    config.notepad.pop_back();
    config.memory.push_back({0x41, {50}});
    config.memory.push_back({0x50, {live_type::kFrequency << 1 | 1 | live_bits::kReadsByte6B}});
    config.leadByte = 0;
    config.liveInputs[0] = sim::VskLiveInput{.reading = "0064"};
    sim::VskLogger logger(config);
    OpenOn(logger);
    ReadSettings();
    // The total waits for the divider's span.
    EXPECT_EQ(
        Reading(0),
        (Codes{{kReadingInput, 0}, {kChannelNamed, 0}, {kTotalNotAvailable, 20}, {kCurrentValue, 1}, {kEnded, 0}}));
    EXPECT_TRUE(std::ranges::any_of(logger.Commands(), [](const Bytes& c) { return c == Bytes{'D', 0x00, 0x6B, 1}; }));
    EXPECT_EQ(model.channelText, "Channel 1 (c&h. 1 of 1)");
    // 100 over the span of 50, with two decimals for a divider of 11 to 100.
    EXPECT_EQ(Shown(model.current), "2.00 Hertz");
    EXPECT_FALSE(model.setAllowed);  // Nothing marks an offset to set.
}

TEST_F(LiveReadings, ALoggerThatDoesNotSayWhatItIsIsACommunicationsError) {
    sim::VskLogger logger(Logger(live_type::kVoltage, 0, "CH 1\\Level"));
    logger.Spoil(1, {sim::Fault::Drop}, true);
    OpenOn(logger);
    ReadInputSettings(link, host, {}, model);
    EXPECT_EQ(host.Take(), (Codes{{kReadingSettings, 0}, {kEnded, live_end::kCommsError}}));
}

TEST_F(LiveReadings, ALoggingLoggerShowsItsLastLoggedValuesRatesAndTotals) {
    // Channel 0 counts 10 l a pulse, as a rate per 15 minutes; channel 1 is a voltage without a record.
    sim::VskLoggerConfig config = Logger(live_type::kCount, live_bits::kFromMemory,
                                         "CH 1\\Flow\\SCALE\\10 l\\LABEL\\Flow\\RATE\\/15m\\TOTAL\\Volume");
    config.memory.push_back({0x52, {live_type::kVoltage << 1 | 1}});
    config.memory.push_back({0xA2, {0x01, 0x02, 0x00, 0x7B}});
    config.memory.push_back({0xB2, {0x01, 0x00, 0x05}});
    config.liveInputs[0] = sim::VskLiveInput{.counts = true, .pulses = {{1000ms}, {3500ms}, {6000ms}, {8500ms}}};
    sim::VskLogger logger(config);
    OpenOn(logger);
    ReadSettings();
    EXPECT_EQ(model.channelCount, 2);
    EXPECT_EQ(NextLiveChannel(model, 1, true), 0);
    EXPECT_EQ(NextLiveChannel(model, 0, false), 1);

    EXPECT_EQ(Reading(1), (Codes{{kReadingInput, 0}, {kChannelNamed, 0}, {kLastLoggedValue, 1}, {kEnded, 0}}));
    EXPECT_EQ(Shown(model.lastLogged), "12.30 Volts");  // The second byte only: 123 * 0.1.
    EXPECT_FALSE(model.setAllowed);

    const Codes codes = Reading(0);
    EXPECT_EQ(codes, (Codes{{kReadingInput, 0},
                            {kChannelNamed, 0},
                            {kLastLoggedRate, 0},
                            {kTotal, 0},
                            {kWaitingForPulses, 0},
                            {kPulse, 0},
                            {kPulse, 0},
                            {kPulse, 0},
                            {kPulse, 0},
                            {kPulseRate, 0},
                            {kPulsesEnded, 0},
                            {kEnded, 0}}));
    // The scale of 10 l becomes 10 * 60 / 15 = 40 with the rate per 15 minutes (900 s).
    // 130 pulses in one interval of 900 s: 130 * 40 * 900 * 1000 / 900000.
    EXPECT_FLOAT_EQ(model.lastLogged, 5200);
    EXPECT_EQ(model.scaling.rateUnits, "l/15m");
    // (1 << 14) + 5 pulses since the start, 40 each.
    EXPECT_FLOAT_EQ(model.total, 655560);
    // Four pulses 2500 ms apart close the window at 7500 ms: one pulse per 2500 ms is 40 * 900 * 1000 / 2500.
    EXPECT_NEAR(model.current, 14400, 10);
}

TEST_F(LiveReadings, ClosingWhileCountingEndsTheTerminalSession) {
    sim::VskLoggerConfig config =
        Logger(live_type::kCount, 0, "CH 1\\Flow\\SCALE\\1 l\\LABEL\\Flow\\RATE\\/h\\TOTAL\\Sum");
    config.liveInputs[0] = sim::VskLiveInput{.counts = true, .pulses = {{1000ms, '-'}}};
    sim::VskLogger logger(config);
    OpenOn(logger);
    ReadSettings();
    host.cancelOn = kPulse;
    EXPECT_EQ(Reading(0), (Codes{{kReadingInput, 0},
                                 {kChannelNamed, 0},
                                 {kWaitingForPulses, 0},
                                 {kPulse, 0},
                                 {kPulsesEnded, 0},
                                 {kEnded, 0}}));
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);
}

TEST_F(LiveReadings, SettingAShaftMakesTheValueItsOffsetAndZeroesItsCount) {
    // Every channel is a shaft while control bit 7 is set; the position 0x7F, 0x7F, 0x7F counts -1.
    const auto make = [] {
        sim::VskLoggerConfig config =
            Logger(live_type::kVoltage, live_bits::kAllShafts, "CH 1\\Wheel\\SCALE\\256 turns\\OFFSET\\!10.00");
        config.memory.push_back({0x51, {0x7F, 0x00, 0x7F, 0x00, 0x7F}});
        return config;
    };
    sim::VskLogger logger(make());
    OpenOn(logger);
    ReadSettings();
    EXPECT_EQ(Reading(0), (Codes{{kReadingInput, 0}, {kChannelNamed, 0}, {kCurrentValue, 1}, {kEnded, 0}}));
    EXPECT_EQ(model.type, live_type::kShaft);
    EXPECT_EQ(Shown(model.current), "9 turns");  // 256 * -1 / 256 + 10.

    ASSERT_TRUE(SetInputValue(state.notepad, 0, model.scaling, model.type, "25", "9"));
    const int before = logger.RepliesSent();
    WriteInputValues(link, host, model);
    EXPECT_EQ(host.Take(), (Codes{{kWritten, 0}}));
    EXPECT_EQ(logger.Notepad().at(3), "CH 1\\Wheel\\SCALE\\256 turns\\OFFSET\\!25.00");
    const std::vector<Bytes> commands = logger.Commands();
    const std::vector<Bytes> last(commands.end() - 6, commands.end());
    EXPECT_EQ(last, (std::vector<Bytes>{{'M', 0x00, 0x60, 0x00},
                                        {'M', 0x00, 0x51, 0x00},
                                        {'M', 0x00, 0x53, 0x00},
                                        {'M', 0x00, 0x55, 0x00},
                                        {'M', 0x00, 0x60, 0x80},
                                        {'Q'}}));
    const int replies = logger.RepliesSent() - before;

    // The same with the last write unanswered is a failure, not a success.
    sim::VskLogger deaf(make());
    link.CloseComPort();
    OpenOn(deaf, 4);
    ReadSettings();
    static_cast<void>(Reading(0));
    ASSERT_TRUE(SetInputValue(state.notepad, 0, model.scaling, model.type, "25", "9"));
    deaf.Spoil(deaf.RepliesSent() + replies - 1, {sim::Fault::Drop}, true);
    WriteInputValues(link, host, model);
    EXPECT_EQ(host.Take(), (Codes{{kWriteFailed, 0}}));
}

}  // namespace
}  // namespace qarv::comms
