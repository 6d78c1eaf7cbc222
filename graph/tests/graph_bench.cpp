// How long Graph takes to show a large file, against rrdtool drawing the same samples (which scripts/bench times on
// the Linux side and passes in), and what a repaint costs as files grow.
#include <cmath>
#include <numbers>

#include "bench/measure.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"

namespace qarv::graph {
namespace {

constexpr int kRuns = 5;
constexpr char kTitle[] = "Graph - Bench";

// A daily curve of one-minute samples from 1 January 2000, so that a million of them run to 28 November 2001.
std::string PutCurve(const std::string& name, int samples) {
    std::vector<int> raw(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        raw[i] = static_cast<int>(16000 + 8000 * std::sin(i * 2 * std::numbers::pi / 1440));
    const std::string path = R"(C:\DATA\)" + name;
    rig::PutFile(path, test::DataFileBuilder(Strategy::Count)
                           .Site("Bench")
                           .Start({2000, 1, 1})
                           .Interval(Tenths{600})
                           .Samples(raw)
                           .Build());
    return path;
}

// The shown range holds every sample of the file.
std::string ShowAll(const std::string& path, const std::string& end = "01/12/2001") {
    return "/s:00:00:00,01/01/2000 /e:00:00:00," + end + " " + path;
}

// From the start of the program until its window has been painted, and the process has ended again.
double TimeToShow(const std::string& arguments) {
    return bench::BestTime(
        [&] {
            const win::Process graph = rig::Start("Graph.exe", arguments);
            HWND frame = nullptr;
            while ((frame = FindWindowA(nullptr, kTitle)) == nullptr) Sleep(0);
            // Sent to another thread, the paint is waited for.
            RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            PostMessageA(frame, WM_CLOSE, 0, 0);
            rig::WaitForExit(graph);
        },
        kRuns);
}

double TimeToRepaint(const std::string& path, const std::string& end) {
    const win::Process graph = rig::Start("Graph.exe", ShowAll(path, end));
    const rig::Window frame = rig::WaitForWindow(kTitle);
    const double time = bench::BestTime(
        [&] { RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }, kRuns * 4);
    frame.Close();
    rig::WaitForExit(graph);
    return time;
}

double SecondsFromEnvironment(const char* name) {
    const auto value = rig::EnvironmentValue(name);
    return value ? std::stod(*value) : std::nan("");
}

TEST(Graph, ShowsLargeFiles) {
    const std::string tiny = PutCurve("tiny.dat", 1);
    const std::string small = PutCurve("small.dat", 10'000);
    const std::string million = PutCurve("million.dat", 1'000'000);
    const std::string huge = PutCurve("huge.dat", 10'000'000);

    const double opening = TimeToShow(ShowAll(million)) - TimeToShow(ShowAll(tiny));
    bench::Report("Graph: opening and drawing 1,000,000 samples / rrdtool graph",
                  opening / SecondsFromEnvironment("QARV_RRDTOOL_GRAPH_SECONDS"), 0.5);
    bench::Report("Graph: a repaint of 10,000,000 samples / of 10,000",
                  TimeToRepaint(huge, "01/02/2019") / TimeToRepaint(small, "08/01/2000"), 2);
}

}  // namespace
}  // namespace qarv::graph
