// local's Logger page with the real comms handler, and a simulated VSK logger on the far end of COM3.
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/res/ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"
#include "win/window_ref.h"

namespace qarv::local {
namespace {

using Line = sim::ServedLine<rig::Cable>;

// Logger 42 at "Reservoir": its first channel analogue, 96 samples of 15 minutes.
sim::VskLoggerConfig Reservoir() {
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 13, 10, 0, 0);
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "",
                      "CH 1 NAME\\Level\\SCALE\\10\\OFFSET\\0\\SPAN\\1"};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] = sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                                            sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), 96));
    return config;
}

TEST(Cable, ReadDataThroughTheCommsHandlerBringsTheLoggersDataFile) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    sim::VskLogger logger(Reservoir());
    const Line line(cable, logger);
    rig::Listener listener;

    const win::Process local = rig::Start("local.exe");
    const rig::Window page = rig::WaitForWindow("QARV Lite Communications");
    page.Item(IDC_BAUD).Select("1200 (default)");
    page.Click(IDC_READ_DATA);
    const rig::Window create = rig::WaitForWindow("Create Data File");
    create.Click("Create File");
    create.WaitUntilGone();
    EXPECT_EQ(listener.WaitFor(Command::DataSaved), 0x002a0001u);
    EXPECT_TRUE(rig::FileExists(rig::SuitePath("data\\Reservoir(01).dat")));

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(local), 0u);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0u);
}

HWND OwnerOf(HWND window) {
    return GetWindow(window, GW_OWNER);
}

// Clicks the button until the window opens. The port is free a moment after the window that held it has gone, once
// its thread has ended; until then the request is refused, and a user would ask again.
rig::Window ClickUntilOpened(const rig::Window& page, int button, std::string_view title, rig::Overhearer& overheard) {
    rig::Window opened;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        const std::size_t refusals = overheard.Count(Command::JobFailed);
        page.Click(button);
        WAIT_UNTIL((opened = rig::WindowTitled(title)) || overheard.Count(Command::JobFailed) > refusals);
    }
    if (!opened) rig::Fail(fmt::format("\"{}\" was refused each time.", title));
    return opened;
}

// Setup Logger and Receive carry local's whole window: the setup menu and the handheld download are owned by it, and
// while the port is held the refusal comes back to it.
TEST(Cable, SetupAndHandheldDownloadAreOwnedByLocalsWindowAndABusyPortIsRefusedToIt) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    const suite::Settings handheldPort = suite::Settings::Lite("PsionII");
    handheldPort.SetText("PortName", "COM3");
    handheldPort.SetNumber("BaudRate", 9600);
    suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", 0);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    sim::VskLogger logger(Reservoir());
    const Line line(cable, logger);
    rig::Listener listener;

    const win::Process local = rig::Start("local.exe");
    const rig::Window page = rig::WaitForWindow("QARV Lite Communications");
    rig::Overhearer overheard(page);
    const rig::Window menu = ClickUntilOpened(page, IDC_SETUP_LOGGER, "Ambrit Setup", overheard);
    EXPECT_EQ(OwnerOf(menu), page.Handle());
    WAIT_UNTIL(!page.IsEnabled());
    menu.Click("Close");
    menu.WaitUntilGone();
    WAIT_UNTIL(page.IsEnabled());

    page.Item(IDC_ROUTE_TABS).Select(2);
    const rig::Window choice = ClickUntilOpened(page, IDC_RECEIVE, "Psion Data Download", overheard);
    EXPECT_EQ(OwnerOf(choice), page.Handle());
    choice.Click("Cancel");
    choice.WaitUntilGone();
    page.Item(IDC_ROUTE_TABS).Select(0);

    // Another program's serial monitor holds the port.
    overheard.Forget();
    suite::BroadcastCommand(Command::SerialMonitor, suite::PackWindow(listener));
    const rig::Window monitor = rig::WaitForWindow("QARV Lite Monitor");
    page.Click(IDC_SETUP_LOGGER);
    EXPECT_EQ(overheard.WaitFor(Command::JobFailed), 0u);
    page.Item(IDC_ROUTE_TABS).Select(2);
    page.Click(IDC_RECEIVE);
    EXPECT_EQ(overheard.WaitFor(Command::JobFailed), 0u);
    EXPECT_EQ(listener.Count(Command::JobFailed), 0u);
    monitor.Close();
    monitor.WaitUntilGone();

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(local), 0u);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0u);
}

}  // namespace
}  // namespace qarv::local
