// The guide's pictures of Graph's dialogs, on the demo's week.
#include "graph/res/resource.h"
#include "tests/guide_demo_week.h"
#include "tests/rig/rig.h"

namespace qarv::guide {
namespace {

constexpr int kSummaryPage = 2;  // After Line Style and Units.

TEST(GuideGraph, ShowsTheDemosLinesSettingsAndSummarisesItsFlow) {
    const DemoFiles files = DownloadTheDemosWeek();
    const win::Process graph = rig::Start("Graph.exe", files.pressure + "|" + files.flow);
    const rig::Window frame = rig::WaitForWindow("Graph - Hilltop Reservoir");
    const rig::Window lines = frame.ItemOfClass(WC_LISTVIEWA);
    WAIT_UNTIL(lines.Rows().size() == 2);

    lines.SelectRow(0);
    frame.Post(WM_COMMAND, ID_LINE_SETTINGS);
    const rig::Window settings = rig::WaitForWindow("Line Settings*");
    settings.ItemOfClass(WC_TABCONTROLA).Select(kSummaryPage);
    settings.Screenshot("guide-graph-line-settings");
    settings.Post(WM_COMMAND, IDCANCEL);
    settings.WaitUntilGone();

    // Over the week that it shows, the flow's total is in litres.
    lines.SelectRow(1);
    frame.Post(WM_COMMAND, ID_SUMMARISE);
    const rig::Window summarise = rig::WaitForWindow("Summarise");
    summarise.Click(IDC_SUMMARISE);
    WAIT_UNTIL(summarise.Item(IDC_RESULT_TOTAL).Text().ends_with(" l"));
    summarise.Screenshot("guide-graph-summarise");
    summarise.Post(WM_COMMAND, IDCANCEL);
    summarise.WaitUntilGone();
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(graph), 0U);
}

}  // namespace
}  // namespace qarv::guide
