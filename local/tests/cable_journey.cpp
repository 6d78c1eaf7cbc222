// local's Logger page with the real comms handler, and a simulated VSK logger on the far end of COM3.
#include "common/suite/command_message.h"
#include "local/res/ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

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

}  // namespace
}  // namespace qarv::local
