// Tunebench against the real Wirehand and a simulated packet logger on a pty: the image read from the logger, edited
// and written back on exit.
#include "common/suite/command_message.h"
#include "panels/kivods00/ids.h"
#include "panels/kivods02/ids.h"
#include "panels/kivogx00/ids.h"
#include "panels/kivogx02/ids.h"
#include "panels/kivogx04/ids.h"
#include "panels/kivogx05/ids.h"
#include "simulators/packet/ashby_road_valve.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/builders/hex.h"
#include "tests/rig/rig.h"

namespace qarv::config {
namespace {

using test::Hex;

constexpr int kPort = 3;
constexpr std::uint16_t kLoggerId = 1234;

// In standby, with one data table of range 1.5 every 15 s.
sim::PacketLoggerConfig StandbyLogger() {
    sim::PacketTable master = sim::MasterTable(kLoggerId, "QAR", 2, 5);
    master.data[18] = 0;
    sim::PacketSeries series;
    series.number = 1;
    series.type = 2;
    series.recordSize = 1;
    series.samples = {{1}, {2}};
    return {.id = kLoggerId, .tables = {master, sim::SeriesTable(series)}};
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// The index of an entry of a list, which must be there.
int IndexOf(const rig::Window& list, const std::string& entry) {
    const auto entries = list.Entries();
    const auto found = std::ranges::find(entries, entry);
    EXPECT_NE(found, entries.end()) << entry;
    return static_cast<int>(found - entries.begin());
}

class EditorWithWirehand : public testing::Test {
protected:
    EditorWithWirehand() {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
        served_.emplace(*cable_, logger_);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~EditorWithWirehand() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    sim::PacketLogger logger_{StandbyLogger()};
    std::optional<rig::Cable> cable_;
    std::optional<sim::ServedLine<rig::Cable>> served_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

TEST_F(EditorWithWirehand, EditsReachTheLoggerOnExit) {
    const win::Process editor = rig::Start("Tunebench.exe");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA081)) & 0xFFFF, 0U) << "whatever logger is there";
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "1.5000");
    table.Item(IDC_RANGE).Type("10");
    table.Item(IDC_RANGE).Leave();
    WAIT_UNTIL(table.Item(IDC_RANGE).Text() == "10.000");
    table.Item(IDC_MINUTES).Type("200");
    table.Item(IDC_MINUTES).Leave();
    WAIT_UNTIL(table.Item(IDC_MINUTES).Text() == "109");
    const rig::Window master = frame.ItemOfClass("KIVODS00.DLL");
    master.Item(IDC_DIAL_NUMBER_FIRST).Type("0t12p3x4");
    master.Item(IDC_DIAL_NUMBER_FIRST).Leave();
    WAIT_UNTIL(master.Item(IDC_DIAL_NUMBER_FIRST).Text() == "0T12P34");

    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_TRUE(exit.Item("Write changes to logger").IsChecked());
    exit.Click("OK");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA011)) & 0xFFFF, kLoggerId);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    served_.reset();
    EXPECT_EQ(Slice(logger_.Table(1)->data, 0, 5), Hex("FF 78 20 00 04"));
    EXPECT_EQ(Slice(logger_.Table(0)->data, 19, 12), ToBytes(std::string_view("0T12P34\0\0\0\0\0", 12)));
}

TEST_F(EditorWithWirehand, StartingTheLoggerMakesItsSettingsReadOnly) {
    const win::Process editor = rig::Start("Tunebench.exe");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA081)) & 0xFFFF, 0U);
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    EXPECT_EQ(frame.ItemOfClass("KIVODS02.DLL").Item(IDC_RANGE).ClassName(), "Edit");
    frame.ChooseMenu({"File", "Start/Stop Logger..."});
    const rig::Window dialog = rig::WaitForWindow("Start/Stop Logger");
    dialog.Click("Start Logging");
    dialog.Click("OK");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA06D)) & 0xFFFF, kLoggerId);
    // The download before the store is cleared makes the data table's file.
    const rig::Window create = rig::WaitForWindow("Create Data File");
    create.Click("Create File");
    create.WaitUntilGone();
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA081)) & 0xFFFF, kLoggerId);
    // The panels are made anew after the read.
    WAIT_UNTIL(frame.FindItemOfClass("KIVODS02.DLL").FindItem(IDC_RANGE).ClassName() == "Static");
    EXPECT_EQ(frame.ItemOfClass("KIVODS02.DLL").Item(IDC_MINUTES).ClassName(), "Static");
    EXPECT_TRUE(logger_.Logging());
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

// The demo's packet logger, as Tunebench shows it once Wirehand has read its tables.
TEST(EditorOnTheDemosPacketLogger, ShowsTheLoggersIdentityClockAndEachTablesSettings) {
    rig::RemoveAllPorts();
    rig::Cable cable(kPort);
    sim::PacketLogger logger(sim::AshbyRoadValve());
    const sim::ServedLine served(cable, logger);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    const win::Process editor = rig::Start("Tunebench.exe");
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");

    const rig::Window master = frame.ItemOfClass("KIVODS00.DLL");
    WAIT_UNTIL(master.FindItem(IDC_MANUFACTURER).Text() == ": QARV");
    EXPECT_EQ(master.Item(IDC_UNIT_ID).Text(), "0318");
    EXPECT_EQ(master.Item(IDC_VERSION).Text(), ": 4.82");
    EXPECT_EQ(master.Item(IDC_INPUTS).Text(), ": 2 Analog, 0 Digital");
    EXPECT_EQ(master.Item(IDC_MEMORY).Text(), ": 128 Kbytes");
    EXPECT_EQ(master.Item(IDC_CONTROL_REGISTER).Text(), ": Active");
    EXPECT_EQ(master.Item(IDC_CLOCK_DATE).Text(), "Sun 13 Dec 2026");
    EXPECT_EQ(master.Item(IDC_DIAL_NUMBER_FIRST).Text(), "01632960051");

    // Every 15 minutes for a week, in 16 KB; 100 m before the valve and 50 m after it.
    std::vector<std::string> ranges;
    for (const rig::Window& window : frame.Descendants()) {
        if (window.ClassName() != "KIVODS02.DLL") continue;
        ranges.push_back(window.Item(IDC_RANGE).Text());
        EXPECT_EQ(window.Item(IDC_MINUTES).Text(), "15");
        EXPECT_EQ(window.Item(IDC_POINTS).Text(), "672 of 16384");
    }
    EXPECT_THAT(ranges, testing::UnorderedElementsAre("100.00", "50.000"));

    frame.Screenshot("guide-tunebench-frame");
    const rig::Window client(master.Parent());
    for (const rig::Window& window : frame.Descendants()) {
        const std::string name = window.ClassName() == "KIVODS00.DLL" ? "master-table"
                                 : window.Text() == "Analog Input 2"  ? "data-table"
                                                                      : "";
        if (name.empty()) continue;
        client.Send(WM_MDIRESTORE, reinterpret_cast<WPARAM>(window.Handle()));
        client.Send(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window.Handle()));
        window.Screenshot("guide-tunebench-" + name);
    }
    frame.ChooseMenu({"File", "Start/Stop Logger..."});
    const rig::Window startStop = rig::WaitForWindow("Start/Stop Logger");
    startStop.Settle();
    startStop.Screenshot("guide-tunebench-start-stop");
    startStop.Click("Cancel");
    startStop.WaitUntilGone();
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0U);
}

// A logger in standby, its first channel analogue; its third counts 0.1 m3 a pulse.
sim::VskLoggerConfig StandbyVskLogger(std::string idText = "U123") {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.logging = false;
    config.notepad = {"QARV", "SITE NAME\\Reservoir  \\?QARV ID\\42", "", "CH 1 NAME\\Level\\SCALE\\10 m", "", "",
                      "",     "CH 3 NAME\\Flow\\PULSE\\0.1 m3"};
    config.channels[0] = sim::SteadyChannel(sim::VskInput::Analogue, {}, 1, sim::VskUnit::Minutes, {1, 2});
    return config;
}

class VskEditorWithWirehand : public testing::Test {
protected:
    explicit VskEditorWithWirehand(std::string idText = "U123") : logger_(StandbyVskLogger(std::move(idText))) {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
        served_.emplace(*cable_, logger_);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~VskEditorWithWirehand() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    sim::VskLogger logger_;
    std::optional<rig::Cable> cable_;
    std::optional<sim::ServedLine<rig::Cable>> served_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

class PendrelEditorWithWirehand : public VskEditorWithWirehand {
protected:
    PendrelEditorWithWirehand() : VskEditorWithWirehand("A123") {}
};

TEST_F(PendrelEditorWithWirehand, AnALoggerHasProfilesAndNoDialOut) {
    const win::Process editor = rig::Start("Tunebench.exe");
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    const rig::Window profiles = frame.ItemOfClass("KIVOGX05.DLL");
    for (const rig::Window& window : frame.Descendants()) EXPECT_NE(window.ClassName(), "KIVOGX04.DLL");
    profiles.Item(IDC_PULSES).Type("10");
    profiles.Item(IDC_TIME_UNIT).Type("0.5");
    WAIT_UNTIL(profiles.Item(IDC_RANGE_HIGH).Text() == "7200.0 m3/h");
    EXPECT_EQ(profiles.Item(IDC_RANGE_LOW).Text(), "28.235 m3/h");
    if (!profiles.Item(IDC_CONTROL_ENABLED).IsChecked()) profiles.Click(IDC_CONTROL_ENABLED);
    profiles.Item(IDC_RUNNING_PROFILE).Select(0);
    profiles.Item(IDC_RUNNING_PROFILE).Select(2);
    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA211)) & 0xFFFF, 42U);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    served_.reset();
    EXPECT_EQ(logger_.Memory(149), 138) << "flow modulation";
    EXPECT_EQ(logger_.Memory(270), 10);
    EXPECT_EQ(logger_.Memory(271), 5);
}

TEST_F(VskEditorWithWirehand, SettingsWrittenToTheLoggerComeBackOnTheNextRead) {
    {
        const win::Process editor = rig::Start("Tunebench.exe");
        const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
        const rig::Window global = frame.ItemOfClass("KIVOGX00.DLL");
        const rig::Window channel = frame.ItemOfClass("KIVOGX02.DLL");
        channel.Item(IDC_RATE).Select(3);
        global.Item(IDC_TIME_BASE).Select(IndexOf(global.Item(IDC_TIME_BASE), "15 min"));
        WAIT_UNTIL(channel.Item(IDC_RATE).Entries().at(3) == "1 hours");
        global.Item(IDC_ROW_VALUE_FIRST).Type("Dam");
        const rig::Window dialOut = frame.ItemOfClass("KIVOGX04.DLL");
        dialOut.Item(IDC_FREQUENCY).Select(2);
        dialOut.Item(IDC_ANSWER).Select(3);
        frame.ChooseMenu({"File", "Exit"});
        rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
        EXPECT_EQ(rig::WaitForExit(editor), 0U);
    }
    served_.reset();
    EXPECT_EQ(logger_.Memory(97), 15);
    EXPECT_EQ(logger_.Memory(98), 1);
    EXPECT_EQ(logger_.Memory(64), 4);
    EXPECT_EQ(logger_.Memory(523), 0x80) << "weekly on Sunday";
    EXPECT_EQ(logger_.Memory(527), 3) << "the rings before it answers";
    EXPECT_EQ(logger_.Notepad().at(1), "SITE NAME\\Dam        \\?QARV ID\\42");

    served_.emplace(*cable_, logger_);
    const win::Process editor = rig::Start("Tunebench.exe");
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    EXPECT_EQ(frame.ItemOfClass("KIVOGX04.DLL").Item(IDC_FREQUENCY).SelectedIndex(), 2);
    EXPECT_EQ(frame.ItemOfClass("KIVOGX04.DLL").Item(IDC_ANSWER).SelectedIndex(), 3);
    EXPECT_EQ(frame.ItemOfClass("KIVOGX00.DLL").Item(IDC_ROW_VALUE_FIRST).Text(), "Dam");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

}  // namespace
}  // namespace qarv::config
