// "Input Configuration" through the real comms handler: a live reading of a simulated VSK logger, and a value set.
#include <chrono>

#include "common/suite/command_message.h"
#include "comms/res/live_ids.h"
#include "comms/res/tools_ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;
using namespace std::chrono_literals;

class LiveInputs : public testing::Test {
protected:
    LiveInputs() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        rig::PutFile(rig::SuitePath("Verscribe.DEF"), std::string("tUnAmbrit\r\nm1v100c0200\r\n"));
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~LiveInputs() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    rig::Window OpenTool() {
        suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
        menu_ = rig::WaitForWindow("Ambrit Setup");
        menu_->Click(IDC_MENU_LIVE_INPUTS);
        return rig::WaitForWindow("Input Configuration");
    }

    void CloseMenu() const {
        menu_->Click(IDC_MENU_CLOSE);
        menu_->WaitUntilGone();
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
    std::optional<rig::Window> menu_;
};

// A voltage input on channel 0 that reads 0.1 m a step over an offset of 12.5 that the user may set.
sim::VskLoggerConfig VoltageLogger() {
    sim::VskLoggerConfig config;
    config.idText = "U100";
    config.address = 42;
    config.logging = false;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 9, 15, 42);
    config.notepad = {"QARV", "LOGGER", "", "CH 1\\Level\\SCALE\\0.1 m\\OFFSET\\!12.5"};
    Bytes table(35);
    table[0] = 1;
    table[0x10] = 4 << 1 | 1;
    table[0x21] = 15;
    table[0x22] = 1;
    config.memory.push_back({0x40, table});
    config.liveInputs.resize(8);
    config.liveInputs[0] = sim::VskLiveInput{.reading = "0607"};
    return config;
}

TEST_F(LiveInputs, AVoltageIsReadAndTheValueSetRewritesItsOffset) {
    sim::VskLogger logger(VoltageLogger());
    const Line line(*cable_, logger);
    const rig::Window tool = OpenTool();
    WAIT_UNTIL(tool.Item(IDC_LIVE_SET).IsEnabled());
    // (0x06 << 7) + 0x07 = 775 steps of 0.1 m over 12.5 m.
    EXPECT_EQ(tool.Item(IDC_LIVE_CURRENT).Text(), "90.0 m");
    EXPECT_EQ(tool.Item(IDC_LIVE_CURRENT_LABEL).Text(), "C&urrent Value");
    EXPECT_EQ(tool.Item(IDC_LIVE_GROUP).Text(), "Level (c&h. 1 of 1)");
    EXPECT_EQ(tool.Item(IDC_LIVE_READ).Text(), "&Read Input");
    EXPECT_FALSE(tool.Item(IDC_LIVE_NEXT).IsEnabled());  // The only channel.
    EXPECT_FALSE(tool.Item(IDC_LIVE_LAST_LOGGED).IsVisible());
    tool.Screenshot("live-input-configuration");

    tool.Item(IDC_LIVE_SET).ClickWithoutWaiting();
    const rig::Window set = rig::WaitForWindow("Set Input Values");
    EXPECT_EQ(set.Item(IDC_SET_VALUE).Text(), "90.0");
    EXPECT_EQ(set.Item(IDC_SET_UNITS).Text(), "m");
    set.Screenshot("live-set-input");
    set.Item(IDC_SET_VALUE).Type("ten");
    set.Item(IDC_SET_WRITE).ClickWithoutWaiting();
    rig::AnswerMessageBox("You can only set the Current Value to a number");
    WAIT_UNTIL(set.Item(IDC_SET_VALUE).Text() == "90.0");

    // 100 - 90 + 12.5 fills the four characters of the offset; the reading then shows the new value.
    set.Item(IDC_SET_VALUE).Type("100");
    set.Click(IDC_SET_WRITE);
    set.WaitUntilGone();
    WAIT_UNTIL(tool.Item(IDC_LIVE_CURRENT).Text() == "100.0 m");
    EXPECT_EQ(logger.Notepad().at(3), "CH 1\\Level\\SCALE\\0.1 m\\OFFSET\\!22.5");

    tool.Click(IDC_LIVE_CLOSE);
    tool.WaitUntilGone();
    CloseMenu();
}

TEST_F(LiveInputs, PulsesAreCountedUntilTheReadingIsCancelled) {
    // Channel 1 counts 10 l a pulse, shown per hour; the logger sends a pulse every two seconds.
    sim::VskLoggerConfig config = VoltageLogger();
    config.notepad.insert(config.notepad.end(), {"", "CH 2\\Flow\\SCALE\\10 l\\LABEL\\Flow\\RATE\\/h\\TOTAL\\Volume"});
    config.memory.push_back({0x52, {2 << 1 | 1}});
    config.liveInputs[1] = sim::VskLiveInput{.counts = true, .pulses = {{1000ms}, {3000ms}, {5000ms}, {7000ms}}};
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const rig::Window tool = OpenTool();
    WAIT_UNTIL(tool.Item(IDC_LIVE_SET).IsEnabled());
    EXPECT_EQ(tool.Item(IDC_LIVE_CURRENT).Text(), "90.0 m");

    tool.Click(IDC_LIVE_NEXT);
    WAIT_UNTIL(tool.Item(IDC_LIVE_GROUP).Text() == "Flow (c&h. 2 of 2)");
    // The window of more than five seconds closes with the fourth pulse: a rate in the rate's units.
    WAIT_UNTIL(tool.Item(IDC_LIVE_CURRENT).Text().ends_with(" l/h"));
    EXPECT_EQ(tool.Item(IDC_LIVE_CURRENT_LABEL).Text(), "C&urrent Flow");
    EXPECT_EQ(tool.Item(IDC_LIVE_STATUS).Text(), "4 Pulses");
    EXPECT_EQ(tool.Item(IDC_LIVE_READ).Text(), "Cancel &Read");
    tool.Screenshot("live-pulses");

    tool.Click(IDC_LIVE_READ);
    WAIT_UNTIL(tool.Item(IDC_LIVE_READ).Text() == "&Read Input");
    EXPECT_FALSE(tool.Item(IDC_LIVE_SET).IsEnabled());  // A count has no offset to set.
    EXPECT_TRUE(tool.Item(IDC_LIVE_PREVIOUS).IsEnabled());

    // Back to the voltage, which reads as before.
    tool.Click(IDC_LIVE_PREVIOUS);
    WAIT_UNTIL(tool.Item(IDC_LIVE_SET).IsEnabled());
    EXPECT_EQ(tool.Item(IDC_LIVE_CURRENT).Text(), "90.0 m");
    tool.Click(IDC_LIVE_CLOSE);
    tool.WaitUntilGone();
    CloseMenu();
}

// A logger that stops answering once the menu is open: the tool says so, and closes.
TEST_F(LiveInputs, ASilentLoggerIsACommunicationsError) {
    sim::VskLogger logger(VoltageLogger());
    const Line line(*cable_, logger);
    suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
    menu_ = rig::WaitForWindow("Ambrit Setup");
    logger.Spoil(logger.RepliesSent() + 1, {sim::Fault::Drop}, true);
    menu_->Click(IDC_MENU_LIVE_INPUTS);
    const rig::Window tool = rig::WaitForWindow("Input Configuration");
    WAIT_UNTIL(tool.Item(IDC_LIVE_STATUS).Text() == "Communications Error");
    EXPECT_FALSE(tool.Item(IDC_LIVE_READ).IsEnabled());
    EXPECT_FALSE(tool.Item(IDC_LIVE_GROUP).IsVisible());
    tool.Screenshot("live-communications-error");
    tool.Click(IDC_LIVE_CLOSE);
    tool.WaitUntilGone();
    CloseMenu();
}

}  // namespace
}  // namespace qarv::comms
