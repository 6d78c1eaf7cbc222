// The demo's logger through the real comms handler and configuration editor: each setup tool, and Tunebench, shows
// the channels, timebase, memory, notepad and alarms that the logger holds beside its week of recording.
#include <chrono>

#include "common/suite/command_message.h"
#include "comms/res/dialout_ids.h"
#include "comms/res/live_ids.h"
#include "comms/res/tools_ids.h"
#include "panels/kivogx00/ids.h"
#include "panels/kivogx02/ids.h"
#include "panels/kivogx04/ids.h"
#include "simulators/vsk/hilltop_reservoir.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;
using Rows = std::vector<std::vector<std::string>>;

// The logger's own figures: its last samples, and what a reading of each input comes to. Pressure is raw × 10 m / 50
// with one decimal, flow raw × 1 l/s / 4 with two, as their notepad records scale them.
std::string Pressure(int raw) {
    return fmt::format("{:.1f} m", raw * 10.0 / 50);
}

std::string Flow(int raw) {
    return fmt::format("{:.2f} l/s", raw * 1.0 / 4);
}

std::string Selected(const rig::Window& list) {
    const int index = list.SelectedIndex();
    return index < 0 ? "" : list.Entries().at(static_cast<std::size_t>(index));
}

// Reads the input again until it shows the expected reading. A click that comes while the last reading's thread is
// still ending only ends it, as "Cancel Read" does, and the user clicks once more.
void ReadUntil(const rig::Window& live, const std::string& expected) {
    rig::WaitUntil("a reading of " + expected, [&] {
        if (live.Item(IDC_LIVE_CURRENT).Text() == expected) return true;
        if (live.Item(IDC_LIVE_READ).Text() == "&Read Input") live.Click(IDC_LIVE_READ);
        return false;
    });
}

class DemoLogger : public testing::Test {
protected:
    DemoLogger() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        line_.emplace(*cable_, logger_);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~DemoLogger() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    [[nodiscard]] int LastSample(int channel) const { return config_.channels.at(channel)->stream.back(); }

    rig::Window OpenMenu() {
        suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
        menu_ = rig::WaitForWindow("Ambrit Setup");
        return menu_;
    }

    rig::Window OpenTool(int button, std::string_view caption) const {
        menu_.Click(button);
        return rig::WaitForWindow(caption);
    }

    void CloseMenu() const {
        menu_.Click(IDC_MENU_CLOSE);
        menu_.WaitUntilGone();
    }

    const sim::VskLoggerConfig config_ = sim::HilltopReservoir();
    sim::VskLogger logger_{config_};
    std::optional<rig::Cable> cable_;
    std::optional<Line> line_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
    rig::Window menu_;
};

TEST_F(DemoLogger, EachSetupToolShowsWhatTheLoggerRecords) {
    OpenMenu();
    menu_.Screenshot("demo-logger-menu");

    // A week of one-byte samples in each channel's 16 KB; the first area loses the 32 KB below it.
    const rig::Window setup = OpenTool(IDC_MENU_CHANNELS, "Channel Setup");
    const rig::Window channels = setup.Item(IDC_CHANNEL_LIST);
    WAIT_UNTIL(channels.Rows().size() == 2);
    EXPECT_EQ(channels.Rows(),
              (Rows{{"Pressure", "672, 15712", "15 Minutes", "", " "}, {"Flow", "672, 15711", "15 Minutes", "", " "}}));
    EXPECT_EQ(Selected(setup.Item(IDC_CHANNEL_TIMEBASE)), "15 Minutes");
    // The demo's logger is logging, so nothing can be changed, and the dialog says why.
    EXPECT_EQ(setup.Item(IDC_CHANNEL_STATUS).Text(),
              "The logger is logging, so its settings cannot be changed until it is stopped.");
    channels.SelectRow(0);
    EXPECT_FALSE(setup.Item(IDC_CHANNEL_NAME).IsEnabled());
    setup.Screenshot("demo-logger-channel-setup");
    setup.Click(IDOK);
    setup.WaitUntilGone();

    const rig::Window info = OpenTool(IDC_MENU_GENERAL, "Logger Information");
    WAIT_UNTIL(info.Item(IDC_INFO_START_STOP).IsEnabled());
    EXPECT_EQ(Selected(info.Item(IDC_INFO_INTERVAL)), "15 Minutes");
    EXPECT_EQ(info.Item(IDC_INFO_MEMORY).Text(), "32K");
    EXPECT_THAT(info.Item(IDC_INFO_TYPE).Text(), testing::EndsWith("1.23 (active)"));
    EXPECT_EQ(info.Item(IDC_INFO_START_STOP).Text(), "S&top Logger");
    EXPECT_THAT(info.Item(IDC_INFO_LOGGER_TIME).Text(), testing::EndsWith("(13/12/2026)"));
    info.Screenshot("demo-logger-information");
    info.Click(IDOK);
    info.WaitUntilGone();

    const rig::Window notepad = OpenTool(IDC_MENU_NOTEPAD, "Setup VSK Notepad");
    WAIT_UNTIL(notepad.Item(IDC_NOTEPAD_WRITE).IsEnabled());
    std::vector<std::string> lines;
    for (const auto& row : notepad.Item(IDC_NOTEPAD_LIST).Rows()) lines.push_back(row.at(0));
    EXPECT_EQ(lines, (std::vector<std::string>{"QARV", "", "Logger Settings:", "SITE NAME   Hilltop Reservoir",
                                               "QARV ID   42", "", "Pressure", "CH 1 NAME   Pressure", "SCALE   10.0 m",
                                               "OFFSET   0", "SPAN   50", "", "Flow", "CH 2 NAME   Flow",
                                               "SCALE   1.00 l/s", "OFFSET   0", "SPAN   4"}));
    notepad.Item(IDC_NOTEPAD_LIST).SelectRow(8);
    WAIT_UNTIL(notepad.Item(IDC_NOTEPAD_EDIT).IsEnabled());
    EXPECT_EQ(notepad.Item(IDC_NOTEPAD_LABEL).Text(), "SCALE");
    EXPECT_EQ(notepad.Item(IDC_NOTEPAD_EDIT).Text(), "10.0 m");
    notepad.Screenshot("demo-logger-notepad");
    notepad.Click(IDCANCEL);
    notepad.WaitUntilGone();

    // Thresholds of raw 200 and 100 are 40 and 20 m; raw 220 of flow is 55 l/s.
    const rig::Window dialOut = OpenTool(IDC_MENU_DIALOUT, "Logger Dial-Out and Alarms Editor");
    WAIT_UNTIL(dialOut.Item(IDC_DIAL_NUMBER1).IsEnabled());
    EXPECT_EQ(dialOut.Item(IDC_DIAL_ALARM_LIST).Rows(),
              (Rows{{"Pressure", "40.00m", "20.00m", "Data Call"}, {"Flow", "55.00l/s", "Disabled", "Data Call"}}));
    EXPECT_EQ(dialOut.Item(IDC_DIAL_NUMBER1).Text(), "01632960041");
    EXPECT_EQ(dialOut.Item(IDC_DIAL_NUMBER2).Text(), "01632960042");
    EXPECT_TRUE(dialOut.Item(IDC_DIAL_WAKE_ENABLE).IsChecked());
    EXPECT_EQ(dialOut.Item(IDC_DIAL_WAKE_HOUR).Text(), "06");
    EXPECT_EQ(dialOut.Item(IDC_DIAL_WAKE_MINUTE).Text(), "30");
    EXPECT_EQ(dialOut.Item(IDC_DIAL_WINDOW_START).Text(), "07");
    EXPECT_EQ(dialOut.Item(IDC_DIAL_WINDOW_END).Text(), "19");
    dialOut.Screenshot("demo-logger-dialout");
    dialOut.Click(IDCANCEL);
    dialOut.WaitUntilGone();

    // While it logs, an analogue input shows the value it logged last, which is the recording's last sample.
    const rig::Window live = OpenTool(IDC_MENU_LIVE_INPUTS, "Input Configuration");
    WAIT_UNTIL(live.Item(IDC_LIVE_READ).Text() == "&Read Input");
    EXPECT_EQ(live.Item(IDC_LIVE_GROUP).Text(), "Pressure (c&h. 1 of 2)");
    EXPECT_EQ(live.Item(IDC_LIVE_LAST_LOGGED).Text(), Pressure(LastSample(0)));
    EXPECT_EQ(live.Item(IDC_LIVE_STATUS).Text(), "");
    live.Screenshot("demo-logger-live-inputs");
    live.Click(IDC_LIVE_NEXT);
    WAIT_UNTIL(live.Item(IDC_LIVE_GROUP).Text() == "Flow (c&h. 2 of 2)" &&
               live.Item(IDC_LIVE_READ).Text() == "&Read Input");
    EXPECT_EQ(live.Item(IDC_LIVE_LAST_LOGGED).Text(), Flow(LastSample(1)));
    live.Click(IDC_LIVE_CLOSE);
    live.WaitUntilGone();
    CloseMenu();
}

TEST_F(DemoLogger, TunebenchShowsTheSameChannelsAndSettings) {
    const win::Process editor = rig::Start("Tunebench.exe");
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    const rig::Window global = frame.ItemOfClass("KIVOGX00.DLL");
    EXPECT_EQ(Selected(global.Item(IDC_TIME_BASE)), "15 min");
    EXPECT_EQ(global.Item(IDC_ROW_VALUE_FIRST).Text(), "Hilltop Reservoir");
    EXPECT_EQ(global.Item(IDC_ROW_LABEL_FIRST).Text(), "SITE NAME");

    std::vector<std::string> titles;
    for (const rig::Window& window : frame.Descendants()) {
        if (window.ClassName() != "KIVOGX02.DLL") continue;
        titles.push_back(window.Text());
        EXPECT_EQ(Selected(window.Item(IDC_RATE)), "15 minutes");
        EXPECT_TRUE(window.Item(IDC_HIGH_ALARM).IsChecked());
    }
    EXPECT_THAT(titles, testing::UnorderedElementsAre("Pressure (Ch. 1 : Voltage)", "Flow (Ch. 2 : Voltage)"));

    const rig::Window dialOut = frame.ItemOfClass("KIVOGX04.DLL");
    EXPECT_EQ(Selected(dialOut.Item(IDC_FREQUENCY)), "Daily");
    EXPECT_EQ(Selected(dialOut.Item(IDC_ANSWER)), "After 3 Rings");
    EXPECT_EQ(dialOut.Item(IDC_DIAL_NUMBER_EDIT_FIRST).Text(), "01632960041");
    frame.Screenshot("demo-logger-tunebench");
    // Each panel restored and in front in turn, for its picture.
    for (const rig::Window& window : frame.Descendants()) {
        const std::string name = window.ClassName() == "KIVOGX02.DLL" ? window.Text().substr(0, window.Text().find(' '))
                                 : window.ClassName() == "KIVOGX00.DLL" ? "global"
                                 : window.ClassName() == "KIVOGX04.DLL" ? "dialout"
                                                                        : "";
        if (name.empty()) continue;
        const rig::Window client(window.Parent());
        client.Send(WM_MDIRESTORE, reinterpret_cast<WPARAM>(window.Handle()));
        client.Send(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window.Handle()));
        window.Screenshot("demo-logger-tunebench-" + name);
    }
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

// Read Data, as the demo does it first: a file for each channel, named after the site.
TEST_F(DemoLogger, ReadDataMakesAFileOfEachChannelNamedAfterTheSite) {
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    for (const std::string_view channel : {"01", "02"}) {
        const rig::Window create = rig::WaitForWindow("Create Data File");
        EXPECT_TRUE(create.Shows(fmt::format("data\\Hilltop Reservoir({}).dat", channel)));
        if (channel == "01") create.Screenshot("demo-logger-create-data-file");
        create.Click("Create File");
        create.WaitUntilGone();
    }
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
    (void)rig::HappensWithin(std::chrono::seconds(10), [&] { return progress.Shows("Downloading Data ch"); });
    progress.Screenshot("demo-logger-progress");
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
}

// Stopped, the logger answers for its inputs in terminal mode; each reading is the input as it is then.
TEST_F(DemoLogger, LiveReadingsMoveOnceTheLoggerIsStopped) {
    OpenMenu();
    const rig::Window info = OpenTool(IDC_MENU_GENERAL, "Logger Information");
    WAIT_UNTIL(info.Item(IDC_INFO_START_STOP).IsEnabled());
    info.Click(IDC_INFO_START_STOP);
    rig::AnswerMessageBox("You are about to stop the logger", IDYES);
    WAIT_UNTIL(info.Item(IDC_INFO_START_STOP).Text() == "S&tart Logger");
    info.Click(IDOK);
    info.WaitUntilGone();

    const rig::Window live = OpenTool(IDC_MENU_LIVE_INPUTS, "Input Configuration");
    const int last = LastSample(0);
    WAIT_UNTIL(live.Item(IDC_LIVE_READ).Text() == "&Read Input");
    EXPECT_EQ(live.Item(IDC_LIVE_CURRENT).Text(), Pressure(last));
    live.Screenshot("demo-logger-live-reading");
    ReadUntil(live, Pressure(last + 2));
    ReadUntil(live, Pressure(last - 1));
    WAIT_UNTIL(live.Item(IDC_LIVE_READ).Text() == "&Read Input");
    live.Click(IDC_LIVE_CLOSE);
    live.WaitUntilGone();
    CloseMenu();
}

}  // namespace
}  // namespace qarv::comms
