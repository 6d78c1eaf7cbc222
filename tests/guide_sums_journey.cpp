// The guide's picture of the sum file editor, on a sum of the demo's week: the flow in cubic metres an hour.
#include <windows.h>

#include <richedit.h>

#include "sumeditor/res/ids.h"
#include "tests/guide_demo_week.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/rig.h"

namespace qarv::guide {
namespace {

TEST(GuideSums, ShowsTheDemosFlowInCubicMetresAnHour) {
    const DemoFiles files = DownloadTheDemosWeek();
    // A litre a second is 3.6 cubic metres an hour.
    const std::string sum = rig::SuitePath("data\\Hilltop Reservoir flow.sum");
    rig::PutFile(sum, "Hilltop Reservoir,Flow,m3/h,=\"" + files.flow + "\"*<3.6>");

    const win::Process editor = rig::Start("QARVLiteSumFileEditor.exe");
    const rig::Window window = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");
    rig::WaitForWindow("QARV Lite Sum File Editor").Click("Open Existing");
    rig::AnswerFileDialog("Open SUM File", sum);
    const rig::Window expression = window.Item(IDC_EXPRESSION);
    WAIT_UNTIL(expression.Text().find("(a*b)") != std::string::npos);
    EXPECT_EQ(window.Item(IDC_SITE).Text(), "Hilltop Reservoir");
    EXPECT_EQ(window.Item(IDC_UNITS).Text(), "m3/h");
    // On the letter of the file, as a user who rests the mouse there to see what it stands for.
    const rig::RemoteMemory memory(expression);
    expression.Send(EM_POSFROMCHAR, memory.Put(POINTL{}), 1);
    expression.ClickAt({memory.Get<POINTL>().x + 2, 8});
    WAIT_UNTIL(window.Item(ID_EDIT_ITEM).IsEnabled());
    window.Settle();
    window.Screenshot("guide-sum-editor");
    window.Close();
    rig::AnswerMessageBox("Save sum file before exiting?", IDNO);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

}  // namespace
}  // namespace qarv::guide
