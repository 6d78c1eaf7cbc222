// Each program's help opens the user guide's page on its subject: F1 in its windows and dialogs, or its Help menu.
#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"

namespace qarv {
namespace {

constexpr int kBarExit = 32771;       // The command of the bar's Exit
constexpr int kLineSettings = 32825;  // Graph's Line > Settings...
constexpr char kNoted[] = R"(C:\opened pages.txt)";

class Help : public testing::Test {
protected:
    // The browser of this session only notes the pages that it is asked to open.
    Help() {
        SetClass(".html", "htmlfile");
        SetClass(R"(htmlfile\shell\open\command)",
                 fmt::format(R"(C:\windows\system32\cmd.exe /c echo %1>>"{}")", kNoted));
    }

    static void SetClass(const std::string& key, const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
        RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(opened);
    }

    // The page asked for since the last call, which must exist.
    static std::string WaitForPage() {
        std::vector<std::string> pages;
        WAIT_UNTIL((pages = Noted()).size() > seen_);
        seen_ = pages.size();
        EXPECT_TRUE(rig::FileExists(pages.back())) << pages.back();
        return pages.back().substr(pages.back().find_last_of('\\') + 1);
    }

private:
    static std::vector<std::string> Noted() {
        if (!rig::FileExists(kNoted)) return {};
        std::vector<std::string> pages;
        for (const std::string& line : Split(Trim(rig::FileText(kNoted)), "\n")) {
            std::string page{Trim(line)};
            std::erase(page, '"');
            if (!page.empty()) pages.push_back(page);
        }
        return pages;
    }

    static inline std::size_t seen_ = 0;
};

TEST_F(Help, TheBarAndWirehandOpenTheirPages) {
    const win::Process bar = rig::Start("QARVLite.exe");
    rig::WaitForWindow("QARV Lite").PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "bar.html");

    const rig::Window wirehand = rig::WaitForWindowOfClass("Zivavez1_AH");
    wirehand.Post(WM_USER + 101, 101, WM_LBUTTONDBLCLK);
    const rig::Window about = rig::WaitForWindow("About QARV Communications Handler");
    about.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "download.html");
    rig::WaitForWindow("QARV Lite").ChooseCommand(kBarExit);
    EXPECT_EQ(rig::WaitForExit(bar), 0U);
}

TEST_F(Help, GraphValuesAndTheChooserOpenTheirPages) {
    suite::Settings::Plus("QVCommon32").SetText("DefaultDir", R"(C:\DATA\)");
    suite::IniSettings::WinIni().SetText("qarv directories", "datfiles", R"(C:\DATA\)");
    rig::PutFile(
        R"(C:\DATA\0017_03.DAT)",
        test::DataFileBuilder(Strategy::Frequency).Site("Hill").Measurand("Flow").Units("l/s").Repeat(4, 9).Build());
    const win::Process values = rig::Start("Values.exe");
    const rig::Window chooser = rig::WaitForWindow("Select Data File");
    chooser.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "choosing-files.html");
    rig::ChooseDataFile("0017_03.DAT");

    const rig::Window window = rig::WaitForWindow("Values - Hill*");
    window.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "values.html");
    window.ChooseMenu({"Help", "Contents"});
    EXPECT_EQ(WaitForPage(), "values.html");

    window.ChooseMenu({"File", "Graph..."});
    const rig::Window graph = rig::WaitForWindow("*Graph*");
    graph.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "graph.html");

    // Each page of a line's settings has its own context, and they all lead to the page on changing a line.
    graph.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    graph.Post(WM_COMMAND, kLineSettings);
    const rig::Window settings = rig::WaitForWindow("Line Settings*");
    settings.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "graph-lines.html");
    settings.ItemOfClass(WC_TABCONTROLA).Select(2);
    settings.PressOnKeyboard(VK_F1);
    EXPECT_EQ(WaitForPage(), "graph-lines.html");
    settings.Post(WM_COMMAND, IDCANCEL);
    settings.WaitUntilGone();
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(values), 0U);
}

TEST_F(Help, TheSumEditorAndTheTransferProgramOpenTheirPages) {
    const win::Process editor = rig::Start("QARVLiteSumFileEditor.exe");
    const rig::Window window = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");
    rig::WaitForWindow("QARV Lite Sum File Editor").Click(IDCANCEL);
    window.ChooseMenu({"Help", "Index"});
    EXPECT_EQ(WaitForPage(), "sums.html");
    window.Close();
    EXPECT_EQ(rig::WaitForExit(editor), 0U);

    // The transfer program is a client only beside the other product's site database.
    const std::string database = std::string(Trim(rig::RunOnHost("pwd"))) + "/sites.db";
    constexpr char kTable[] =
        "CREATE TABLE SITELIST (Id INTEGER, Name TEXT, DialGrp TEXT, VSKProtocolId INTEGER, PagerTel TEXT, "
        "Protocol TEXT, Tel TEXT, Type TEXT)";
    rig::RunOnHost(
        fmt::format("python3 -c 'import sqlite3; sqlite3.connect(\"{}\").execute(\"{}\")'", database, kTable));
    EXPECT_TRUE(suite::Settings::Plus("").SetText("DataBase", "DRIVER=SQLite3;Database=" + database));
    EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 1));
    const win::Process transfer = rig::Start("QARVlite2QARVplus.exe");
    const rig::Window type = rig::WaitForWindow("Connection Type");
    type.Click("Help");
    EXPECT_EQ(WaitForPage(), "transfer.html");
    type.Click(IDOK);
    const rig::Window client = rig::WaitForWindowOfClass("QARVLiteExportClient");
    client.ChooseMenu({"Help", "Contents..."});
    EXPECT_EQ(WaitForPage(), "transfer.html");
    client.Close();
    EXPECT_EQ(rig::WaitForExit(transfer), 0U);
}

}  // namespace
}  // namespace qarv
