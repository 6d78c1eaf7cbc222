// What scripts/demo runs: the suite, started as a user starts it from its bar, and a simulated VSK logger with a week
// of pressure and flow on COM3, which Wirehand downloads as the bar's Read Data asks. Graph then shows both channels;
// its picture and an export of the pressure go out of the Wine session with the files. With a display the suite stays
// until the user exits the bar; without one the demo ends by itself.
#include "simulators/vsk/hilltop_reservoir.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"
#include "win/clipboard.h"

namespace qarv {
namespace {

constexpr WPARAM kGraphExport = 32852;  // Graph's Line, Export.

// The folder of the suite as the host sees it, from the folder that is C:\.
std::string OnHost(std::string path) {
    path = path.substr(3);  // "C:\".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The first line's export, as the Line menu puts it on the clipboard with the options as they come.
std::string ExportFirstLine(const rig::Window& graph) {
    graph.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    graph.Post(WM_COMMAND, kGraphExport);
    const rig::Window options = rig::WaitForWindow("Export Options");
    options.Click(IDOK);
    options.WaitUntilGone();
    const UINT csv = win::ClipboardFormat("Csv");
    WAIT_UNTIL(win::ClipboardHas(csv));
    const Bytes text = win::ReadClipboard(nullptr, csv).value_or(Bytes{});
    return {text.begin(), std::find(text.begin(), text.end(), 0)};
}

TEST(Demo, DownloadsASimulatedLoggerFromTheBar) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    sim::VskLogger logger(sim::HilltopReservoir());
    const sim::ServedLine<rig::Cable> line(cable, logger);

    const win::Process bar = rig::Start("QARVLite.exe");
    const rig::Window barWindow = rig::WaitForWindow("QARV Lite");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    fmt::print("The suite is running, with a simulated logger on COM3. Wirehand now downloads it.\n");
    std::fflush(stdout);

    rig::Listener listener;
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener));
    for (int channel = 0; channel < 2; ++channel) {
        const rig::Window create = rig::WaitForWindow("Create Data File");
        create.Click("Create File");
        create.WaitUntilGone();
    }
    EXPECT_EQ(listener.WaitFor(Command::JobDone), 42U);
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms*");
    progress.Click("Close");
    progress.WaitUntilGone();

    const std::string out = rig::EnvironmentValue("QARV_DEMO_FILES").value_or("");
    const std::string data = rig::SuitePath("data");
    if (!out.empty()) {
        rig::RunOnHost(fmt::format("mkdir -p '{0}' && cp '{1}'/* '{0}'/", out, OnHost(data)));
        fmt::print(
            "Downloaded: Hilltop Reservoir(01).dat (pressure) and (02).dat (flow), with Hilltop Reservoir.lgr, "
            "into {}\n",
            out);
    }
    std::fflush(stdout);

    const win::Process graph =
        rig::Start("Graph.exe", fmt::format(R"({0}\Hilltop Reservoir(01).dat|{0}\Hilltop Reservoir(02).dat)", data));
    const rig::Window graphWindow = rig::WaitForWindow("Graph - Hilltop Reservoir");
    const std::string picture = graphWindow.Screenshot("demo-graph");
    const std::string exported = rig::SuitePath(R"(demo\Hilltop Reservoir(01).csv)");
    rig::PutFile(exported, ExportFirstLine(graphWindow));
    if (!out.empty()) {
        rig::RunOnHost(fmt::format("cp '{}' '{}' '{}'/", picture, OnHost(exported), out));
        fmt::print(
            "Graph shows both channels: its picture is {0}/demo-graph.png and the export of the pressure "
            "{0}/Hilltop Reservoir(01).csv\n",
            out);
    }
    std::fflush(stdout);

    if (rig::EnvironmentValue("QARV_DEMO_STAY").value_or("") == "1") {
        fmt::print("Open them with Graph or Values from the bar too; exit the bar to end the demo.\n");
        std::fflush(stdout);
        EXPECT_EQ(bar.Wait(Milliseconds(INFINITE)), 0U);
        // What the user made meanwhile (exports, sums, later downloads) goes out with the rest.
        if (!out.empty()) {
            rig::RunOnHost(
                fmt::format("cp -r '{1}'/. '{2}'/. '{0}'/", out, OnHost(data), OnHost(rig::SuitePath("demo"))));
            fmt::print("Your files from the suite's data and demo folders are in {} too.\n", out);
            std::fflush(stdout);
        }
    } else {
        barWindow.Close();  // As Exit does, the bar closes the suite.
        EXPECT_EQ(rig::WaitForExit(bar), 0U);
        rig::WaitForExit(graph);
    }
}

}  // namespace
}  // namespace qarv
