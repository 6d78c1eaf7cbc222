// Runs the site details of one download over a logger on a port, as the job start thread does once the search has
// found it, and writes what they settled into the program folder: site_details_probe <port> <vsk|packet> <address>
// <program folder\.>. The probe's own folder is shared by every test that runs at the same time.
#include <fstream>

#include "comms/app/site_details_window.h"
#include "win/com_port.h"
#include "win/disk.h"
#include "win/guard.h"
#include "win/system_clock.h"

namespace qarv::comms {
namespace {

int Run() {
    if (__argc < 5) return 2;
    win::Disk disk;
    win::SystemClock clock;
    win::ComPorts ports;
    std::string programFolder = __argv[4];
    programFolder.pop_back();  // The point after the backslash, which would escape the quote.
    DebugLog log(disk, clock, programFolder + "QARVDbg.txt");
    SessionEvents events;
    CommsState state;
    Link link(state, clock, log, events);
    InitPortState(state, std::atoi(__argv[1]), 1200);
    state.protocol = std::string_view(__argv[2]) == "vsk" ? Protocol::Vsk : Protocol::Packet;
    state.loggerAddress = static_cast<std::uint8_t>(std::atoi(__argv[3]));

    std::string dataDirectory;
    ChannelFileList channelFiles;
    std::string siteName;
    SiteDetailsContext context{.state = state,
                               .link = link,
                               .ports = ports,
                               .files = disk,
                               .programFolder = programFolder,
                               .dataDirectory = dataDirectory,
                               .channelFiles = channelFiles,
                               .siteName = siteName};
    const CommsJob job{.jobCode = 0x8000 | job::kDownloadData};
    const bool settled = RunSiteDetails(context, job);

    std::ofstream out(programFolder + "site_details.txt", std::ios::binary);
    out << (settled ? "settled" : "not settled") << "\n" << siteName << "\n";
    for (const ChannelFileRecord& entry : channelFiles) out << entry.Path() << "|" << entry.channelName << "\n";
    return settled ? 0 : 1;
}

}  // namespace
}  // namespace qarv::comms

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return qarv::win::Guarded(1, qarv::comms::Run);
}
