#include "tests/guide_demo_week.h"

#include "common/suite/command_message.h"
#include "simulators/vsk/hilltop_reservoir.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::guide {

DemoFiles DownloadTheDemosWeek(const std::string& searchPicture) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    sim::VskLogger logger(sim::HilltopReservoir());
    const sim::ServedLine line(cable, logger);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    rig::Listener listener;
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener));
    if (!searchPicture.empty()) rig::WaitForWindow("Logger Communications Setup").Screenshot(searchPicture);
    for (int channel = 0; channel < 2; ++channel) {
        const rig::Window create = rig::WaitForWindow("Create Data File");
        create.Click("Create File");
        create.WaitUntilGone();
    }
    EXPECT_EQ(listener.WaitFor(Command::JobDone), 42U);
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0U);
    return {rig::SuitePath("data\\Hilltop Reservoir(01).dat"), rig::SuitePath("data\\Hilltop Reservoir(02).dat")};
}

}  // namespace qarv::guide
