// The guide's pictures of the transfer program, on the demo's week: both of Hilltop Reservoir's files, from the suite's
// data folder into a new store.
#include "common/base/text.h"
#include "common/suite/settings.h"
#include "tests/guide_demo_week.h"
#include "tests/rig/rig.h"
#include "transfer/res/ids.h"

namespace qarv::guide {
namespace {

// The frame's panes: the source's folders, their files, and the files to transfer.
constexpr int kFolders = 59650;
constexpr int kFiles = 59651;
constexpr int kTransfers = 59652;

// A store and a site database of QARV Plus with no site in it yet.
void MakeAnEmptyStore() {
    const suite::IniSettings winIni = suite::IniSettings::WinIni();
    EXPECT_TRUE(winIni.SetText("qarv directories", "datfiles", R"(C:\STORE\DATA\)"));
    EXPECT_TRUE(winIni.SetText("qarv directories", "lgrfiles", R"(C:\STORE\LGR\)"));
    rig::PutFile(R"(C:\STORE\DATA\keep.txt)", "x");
    rig::PutFile(R"(C:\STORE\LGR\keep.txt)", "x");
    const std::string database = std::string(Trim(rig::RunOnHost("pwd"))) + "/guide-sites.db";
    (void)rig::RunOnHost(fmt::format(
        R"sql(rm -f "{0}" && python3 -c 'import sqlite3; sqlite3.connect("{0}").execute("CREATE TABLE SITELIST (Id INTEGER, Name TEXT, DialGrp TEXT, VSKProtocolId INTEGER, PagerTel TEXT, Protocol TEXT, Tel TEXT, Type TEXT)")')sql",
        database));
    EXPECT_TRUE(suite::Settings::Plus("").SetText("DataBase", "DRIVER=SQLite3;Database=" + database));
    EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 1));
}

TEST(GuideTransfer, TakesTheDemosWeekIntoTheStore) {
    (void)DownloadTheDemosWeek();
    MakeAnEmptyStore();
    const win::Process program = rig::Start("QARVlite2QARVplus.exe");
    rig::WaitForWindow("Connection Type").Click(IDOK);
    const rig::Window frame = rig::WaitForWindowOfClass("QARVLiteExportClient");

    frame.Item(kFolders).SelectInTree({"C:", "Field Software", "QARV Lite", "data"});
    const rig::Window files = frame.Item(kFiles);
    WAIT_UNTIL(files.Rows().size() == 2);
    const rig::Window transfers = frame.Item(kTransfers);
    // Each file added goes to the top of the list: the second first, so that the list reads in the files' order.
    for (int row = 1; row >= 0; --row) {
        files.ClickAt(files.CellCenter(row, 0));
        frame.ChooseCommand(ID_ADD);
        const rig::Window id = rig::WaitForWindow("Select QARV Plus Id");
        id.Item(IDC_CHOSEN_ID).Type("42");
        id.Click(IDOK);
        id.WaitUntilGone();
        WAIT_UNTIL(transfers.Rows().size() == static_cast<std::size_t>(2 - row));
    }
    frame.Settle();
    frame.Screenshot("guide-transfer");

    frame.Item(IDC_NEXT).Click();
    const rig::Window page = rig::WaitForWindow("Transferring Data");
    WAIT_UNTIL(page.Item(IDCANCEL).Text() == "OK");
    const auto rows = page.Item(IDC_TRANSFER_LIST).Rows();
    ASSERT_EQ(rows.size(), 2U);
    for (const auto& row : rows) EXPECT_EQ(row[1], "Completed Ok");
    page.Screenshot("guide-transfer-progress");
    page.Click(IDCANCEL);
    WAIT_UNTIL(transfers.Rows().empty());
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(program), 0U);
}

}  // namespace
}  // namespace qarv::guide
