// What a whole download costs in real time against its floor: the same download over a clock that does not wait,
// which counts every byte's passage at the line's rate and every pause and read time-out, and nothing else.
#include "bench/measure.h"
#include "comms/jobs/job_start.h"
#include "comms/jobs/worker.h"
#include "comms/link/detection.h"
#include "comms/tests/recorded_replies.h"
#include "comms/vsk/vsk_engine.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/memory_port.h"
#include "simulators/wire/recordings.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/rig/rig.h"
#include "win/system_clock.h"

namespace qarv::comms {
namespace {

constexpr char kFolder[] = R"(C:\Qarv)";
constexpr char kDataFolder[] = R"(C:\Qarv\data)";
constexpr unsigned kBaud = 9600;
constexpr std::size_t kSamples = 8000;  // A channel's store, full: 83 days of 15-minute samples.

sim::VskLoggerConfig FullChannel() {
    const sim::DeviceTime start = sim::MakeTime(2026, 9, 22, 10, 7, 23);
    sim::VskLoggerConfig config;
    config.defaultBaud = kBaud;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "", "CH 1 NAME\\Level\\SCALE\\10\\OFFSET\\0"};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] =
        sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                           sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), kSamples));
    return config;
}

// Finds the logger as the search does and downloads it as the worker does; returns the seconds on that clock.
double Download(Clock& clock) {
    qarv::test::MemoryFileSystem files;
    files.PutFolder(kFolder);
    files.PutFolder(kDataFolder);
    DebugLog log(files, clock, R"(C:\Qarv\QARVDbg.txt)");
    SessionEvents events;
    sim::MemoryPorts ports(clock);
    sim::VskLogger logger(FullChannel());
    ports.Attach(3, logger);
    CommsState state;
    Link link(state, clock, log, events);
    InitPortState(state, 3, kBaud);
    const Milliseconds start = clock.Ticks();
    EXPECT_TRUE(link.SetupComPort(ports));
    LastProtocol lastProtocol = 0;
    EXPECT_EQ(DetectLoggerProtocol(link, protocols::kAll, lastProtocol), Protocol::Vsk);
    CommsJob job{.jobCode = 0x8000 | job::kReadTables | job::kDownloadData | job::kFinish,
                 .requestId = 42,
                 .protocolFound = Protocol::Vsk};
    PrepareWorkerState(state, job);
    ChannelFileList channelFiles;
    FillChannelFileList(channelFiles, {1}, "Reservoir", kDataFolder);
    test::RecordedReplies replies;
    Worker worker({link, files, kFolder, channelFiles, replies});
    VskEngine engine({link, worker, replies, files, kFolder, channelFiles, "Reservoir", {}, {}});
    worker.SetStepMachine(engine);
    worker.Run(job);
    EXPECT_EQ(replies.lastAnswer, "400 42");
    return std::chrono::duration<double>(clock.Ticks() - start).count();
}

TEST(DownloadBench, AFullChannelAt9600Baud) {
    qarv::test::FakeClock counted;
    const double floor = Download(counted);
    win::SystemClock real;
    const double taken = bench::BestTime([&] { Download(real); }, 1);
    bench::Report("Comms: downloading a full channel from a logger at 9600 baud / its floor", taken / floor, 1.05);
}

}  // namespace
}  // namespace qarv::comms
