// The guide's pictures of Values, on the demo's week.
#include "tests/guide_demo_week.h"
#include "tests/rig/rig.h"
#include "values/res/ids.h"

namespace qarv::guide {
namespace {

TEST(GuideValues, ShowsTheDemosFlowHourByHour) {
    const DemoFiles files = DownloadTheDemosWeek();
    const win::Process values = rig::Start("Values.exe", "\"" + files.flow + "\"");
    const rig::Window window = rig::WaitForWindow("Values - Hilltop Reservoir (Flow)");
    window.ChooseMenu({"File", "Options..."});
    const rig::Window options = rig::WaitForWindow("Options");
    options.Item(IDC_SUMMARY).Select("1 hours");
    options.Item(IDC_SHOW_TOTAL).SetChecked(true);
    EXPECT_TRUE(options.Item(IDC_SHOW_MEAN).IsChecked());
    options.Screenshot("guide-values-options");
    options.Click(IDC_OK);
    options.WaitUntilGone();
    window.Screenshot("guide-values");
    window.Close();
    EXPECT_EQ(rig::WaitForExit(values), 0U);
}

}  // namespace
}  // namespace qarv::guide
