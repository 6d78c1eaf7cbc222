// How quickly the site's questions follow one another in a download into an empty folder, each answered at once, set
// against the pause that the comms handler makes after each answer.
#include "bench/measure.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

constexpr int kChannels = 6;
constexpr std::chrono::duration<double> kPauseAfterAnswer = 300ms;

// Six analogue channels of 15-minute samples, a day of them each.
sim::VskLoggerConfig SixChannels() {
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 13, 10, 0, 0);
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Six Ways\\?QARV ID\\42", ""};
    for (int channel = 0; channel < kChannels; ++channel) {
        config.notepad.push_back(
            fmt::format("CH {} NAME\\Level {}\\SCALE\\10\\OFFSET\\0\\SPAN\\1", channel + 1, channel + 1));
        config.notepad.emplace_back("");
        config.channels[channel] =
            sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                               sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), 96));
    }
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    return config;
}

TEST(QuestionsBench, EachNewFileOfASixChannelDownload) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    sim::VskLogger logger(SixChannels());
    const sim::ServedLine<rig::Cable> line(cable, logger);
    rig::Listener listener;

    using Clock = std::chrono::steady_clock;
    std::vector<std::chrono::duration<double>> waits;
    std::optional<Clock::time_point> answered;
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener));
    for (int file = 0; file < kChannels; ++file) {
        rig::Window question;
        rig::WaitUntil("the question \"Create Data File\"", [&] {
            question = rig::WindowTitled("Create Data File");
            return question != nullptr && question.IsVisible() && question.Item("Create File").IsEnabled();
        });
        if (answered) waits.push_back(Clock::now() - *answered);
        question.Item("Create File").ClickWithoutWaiting();
        answered = Clock::now();
        rig::WaitUntil("the question to go", [&] { return !IsWindow(question); });
    }
    EXPECT_EQ(listener.WaitFor(Command::JobDone), 42U);
    double total = 0;
    for (const auto wait : waits) total += wait.count();
    const double mean = total / static_cast<double>(waits.size());
    bench::Report("Comms: the next site question after one answered at once / the pause after an answer",
                  mean / kPauseAfterAnswer.count(), 1.5);
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0U);
}

}  // namespace
}  // namespace qarv::comms
