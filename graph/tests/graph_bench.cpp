// How long Graph takes to show a large file and to export a sum of two, against rrdtool doing the same with the same
// samples (which scripts/bench times on the Linux side and passes in), and what a repaint costs as files grow.
#include <windows.h>

#include <psapi.h>

#include <cmath>
#include <numbers>

#include "bench/measure.h"
#include "common/suite/data_library_binding.h"
#include "graph/core/export_text.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_profile.h"
#include "tests/rig/rig.h"
#include "win/disk.h"

namespace qarv::graph {
namespace {

constexpr int kRuns = 5;
constexpr char kTitle[] = "Graph - Bench";
constexpr int kCurveSamples = 1'000'000;
constexpr std::chrono::seconds kTurnsFor{20};  // The two sides of the opening figure take turns so long.

// A daily curve of one-minute samples from 1 January 2000, so that a million of them run to 28 November 2001.
std::string PutCurve(const std::string& name, int samples) {
    std::vector<int> raw(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        raw[i] = static_cast<int>(16000 + 8000 * std::sin(i * 2 * std::numbers::pi / 1440));
    std::string path = R"(C:\DATA\)" + name;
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
void Show(const std::string& arguments) {
    const win::Process graph = rig::Start("Graph.exe", arguments);
    HWND frame = nullptr;
    while ((frame = FindWindowA(nullptr, kTitle)) == nullptr) Sleep(0);
    // Sent to another thread, the paint is waited for.
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    rig::WaitForExit(graph);
}

struct Repainting {
    double seconds;
    double peakMemory;  // Of the whole process, in bytes.
};

Repainting Repaint(const std::string& path, const std::string& end) {
    const win::Process graph = rig::Start("Graph.exe", ShowAll(path, end));
    const rig::Window frame = rig::WaitForWindow(kTitle);
    const double time = bench::BestTime(
        [&] { RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }, kRuns * 4);
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(graph.Handle(), &counters, sizeof counters);
    frame.Close();
    rig::WaitForExit(graph);
    return {time, static_cast<double>(counters.PeakWorkingSetSize)};
}

// What an export needs of Graph: its texts, from its own string table.
class GraphTexts final : public Host {
public:
    GraphTexts() : graph_(LoadLibraryExA(rig::SuitePath("Graph.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~GraphTexts() override { FreeLibrary(graph_); }
    GraphTexts(const GraphTexts&) = delete;
    GraphTexts& operator=(const GraphTexts&) = delete;

    std::string Text(int id) const override {
        std::array<char, 512> text{};
        return {text.data(), static_cast<std::size_t>(LoadStringA(graph_, id, text.data(), text.size()))};
    }
    void Warn(int) override {}
    std::string LongPath(const std::string& path) const override { return path; }

private:
    HMODULE graph_;
};

// Every row of the sum of two curves into a file, through the real library, as the export dialog does it.
double TimeToExportSum(const std::string& first, const std::string& second) {
    GraphTexts host;
    suite::DataLibraryBinding library(suite::Rebinding::Never, rig::SuitePath());
    win::Disk disk;
    test::MemoryProfile settings, shippedConversions, userConversions;
    UnitConversions conversions{shippedConversions, userConversions};
    const Environment environment{host, library, disk, settings, conversions, R"(C:\DATA\)", R"(C:\DATA\)"};
    const auto line = CDataLine::Open(environment, fmt::format(R"("{}"+"{}")", first, second));
    EXPECT_TRUE(line);
    if (!line) return std::nan("");
    const TimeRange everything{{2000, 1, 1}, std::chrono::minutes{kCurveSamples}};
    const std::string path = R"(C:\DATA\sum.csv)";
    const double time =
        bench::BestTime([&] { EXPECT_TRUE(ExportToFile(environment, *line, everything, {}, path)); }, kRuns);
    EXPECT_GT(rig::FileBytes(path).size(), std::size_t{kCurveSamples} * 10);  // A time and a value on every row.
    return time;
}

double SecondsFromEnvironment(const char* name) {
    const auto value = rig::EnvironmentValue(name);
    return value ? std::stod(*value) : std::nan("");
}

TEST(Graph, ShowsLargeFiles) {
    const std::string tiny = PutCurve("tiny.dat", 1);
    const std::string small = PutCurve("small.dat", 10'000);
    const std::string million = PutCurve("million.dat", kCurveSamples);
    const std::string other = PutCurve("other.dat", kCurveSamples);
    const std::string huge = PutCurve("huge.dat", 10'000'000);

    const std::function<void()> shows[] = {[&] { Show(ShowAll(million)); }, [&] { Show(ShowAll(tiny)); }};
    const std::vector<double> showing = bench::BestTimesInTurn(shows, kTurnsFor);
    // A difference of a few milliseconds either way is too small to tell apart from the start of a process.
    const double opening = std::max(showing[0] - showing[1], 0.0);
    bench::Report("Graph: opening and drawing 1,000,000 samples / rrdtool graph",
                  opening / SecondsFromEnvironment("QARV_RRDTOOL_GRAPH_SECONDS"), 0.5);
    bench::Report("Graph: exporting the sum of two such files / rrdtool xport",
                  TimeToExportSum(million, other) / SecondsFromEnvironment("QARV_RRDTOOL_XPORT_SECONDS"), 1);

    const Repainting ofHuge = Repaint(huge, "01/02/2019");
    const Repainting ofSmall = Repaint(small, "08/01/2000");
    bench::Report("Graph: a repaint of 10,000,000 samples / of 10,000", ofHuge.seconds / ofSmall.seconds, 2);
    const double hugeFileSize = static_cast<double>(rig::FileBytes(huge).size());
    EXPECT_GT(ofSmall.peakMemory, 0);
    bench::Report("Graph: memory for 10,000,000 samples in view, beyond 10,000 / the file size",
                  std::max(ofHuge.peakMemory - ofSmall.peakMemory, 0.0) / hugeFileSize, 0.1);
}

}  // namespace
}  // namespace qarv::graph
