// The real local, with the stand-in for the handheld's engine and link kit, and a listener in the place of Wirehand.
#include "common/base/text.h"
#include "common/formats/byte_writer.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/res/ids.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/rig/rig.h"
#include "win/handles.h"
#include "win/registry.h"
#include "win/screen.h"

namespace qarv::local {
namespace {

using test::DataFileBuilder;
using testing::HasSubstr;

constexpr char kTitle[] = "QARV Lite Communications";
constexpr char kData[] = R"(C:\DATA)";
constexpr char kEngineClassKey[] = R"(Software\Classes\CLSID\{3C476900-F450-11CF-885E-0020AFC04E78}\InprocServer32)";
constexpr char kEngineSettings[] = R"(Software\QARV Tests\Handheld Engine)";

std::string OnHandheld(const std::string& root, const std::string& path) {
    return root + "\\" + path;
}

// What local left in a named mapping for the comms handler.
Bytes MappedBytes(const std::string& name, std::size_t size) {
    const win::OwnedHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping) return {};
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(view);
    Bytes copy(bytes, bytes + size);
    UnmapViewOfFile(view);
    return copy;
}

class Local : public testing::Test {
protected:
    Local() {
        suite::Settings::Lite("Local").SetText("DataDirectory", kData);
        (void)win::RegistryKey::Create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Psion\Prc32\Client)", KEY_WOW64_32KEY)
            .WriteText("LocalServer", rig::TestBinaryPath("prc32.exe"));
        std::remove(ConsvmenLog().c_str());
    }

    ~Local() override {
        if (process_ && rig::IsRunning(*process_)) {
            suite::BroadcastCommand(Command::Shutdown);
            rig::WaitForExit(*process_);
        }
    }

    static std::string ConsvmenLog() { return R"(C:\consvmen.log)"; }

    // The engine serves the subfolders of the root as the handheld's drives.
    static void UseEngine(const std::string& root, const std::string& hold = "") {
        const auto engine = win::RegistryKey::Create(HKEY_LOCAL_MACHINE, kEngineClassKey);
        (void)engine.WriteText("", rig::TestBinaryPath("handheld_engine.dll"));
        (void)engine.WriteText("ThreadingModel", "Apartment");
        const auto settings = win::RegistryKey::Create(HKEY_CURRENT_USER, kEngineSettings);
        (void)settings.WriteText("Root", root);
        (void)settings.WriteText("Hold", hold);
        std::remove((root + "\\engine.log").c_str());
    }

    static void NoEngine() {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, R"(Software\Classes\CLSID\{3C476900-F450-11CF-885E-0020AFC04E78})");
    }

    rig::Window StartLocal(int tab) {
        suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", static_cast<std::uint32_t>(tab));
        process_ = rig::Start("local.exe");
        return rig::WaitForWindow(kTitle);
    }

    std::optional<win::Process> process_;
    rig::Listener listener_;
};

TEST_F(Local, TheLoggerPageAsksTheCommsHandlerAndKeepsItsChoices) {
    rig::Window local = StartLocal(0);
    local.Screenshot("local-logger");
    local.Item(IDC_BAUD).Select("1200 (default)");
    local.Item(IDC_SWITCH_9600).SetChecked(true);
    local.Click(IDC_READ_DATA);
    const std::uint32_t mainWindow = suite::PackWindow(local);
    EXPECT_EQ(listener_.WaitFor(Command::ReadData), mainWindow);
    EXPECT_EQ(listener_.ParametersOf(Command::FastDownload), std::vector<std::uint32_t>{1});
    EXPECT_EQ(listener_.ParametersOf(Command::SetBaud), std::vector<std::uint32_t>{1200});
    EXPECT_EQ(rig::FileText(ConsvmenLog()), "/close\r\n");

    listener_.Forget();
    local.Item(IDC_BAUD).Select("4800");
    local.Click(IDC_READ_DATA);
    listener_.WaitFor(Command::ReadData);
    EXPECT_EQ(listener_.ParametersOf(Command::FastDownload), std::vector<std::uint32_t>{0});
    EXPECT_EQ(listener_.ParametersOf(Command::SetBaud), std::vector<std::uint32_t>{4800});

    local.Item(IDC_LIMIT).SetChecked(true);
    local.Item(IDC_DAYS).Select("10 days");
    local.Settle();
    EXPECT_EQ(suite::Settings::Plus("LocalComms").Number("MaxDaysToDownload"), 10u);

    // A second start ends at once and leaves the first in front.
    const win::Process second = rig::Start("local.exe");
    EXPECT_EQ(rig::WaitForExit(second), 0u);

    // A letter typed on a page's button switches the route; one that names no route does nothing.
    local.Item(IDC_READ_DATA).Post(WM_CHAR, 'k');
    local.Settle();
    EXPECT_EQ(local.Item(IDC_ROUTE_TABS).SelectedIndex(), 0);
    local.Item(IDC_READ_DATA).Post(WM_CHAR, 't');
    WAIT_UNTIL(local.Item(IDC_ROUTE_TABS).SelectedIndex() == 2);
    local.Settle();
    local.Screenshot("local-psion");
    EXPECT_EQ(suite::Settings::Lite("PsionII").Text("BaudRate"), std::nullopt);
    EXPECT_EQ(suite::Settings::Lite("PsionII").Number("BaudRate"), 9600u);
    local.Click(IDC_RECEIVE);
    EXPECT_EQ(listener_.WaitFor(Command::HandheldDownload), mainWindow);

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(*process_), 0u);
    EXPECT_EQ(suite::Settings::Plus("LocalComms").Number("DefaultTab"), 2u);
    EXPECT_EQ(suite::Settings::Plus("LocalComms").Number("LoggerBaudRate"), 1u);

    process_ = rig::Start("local.exe");
    local = rig::WaitForWindow(kTitle);
    EXPECT_EQ(local.Item(IDC_ROUTE_TABS).SelectedIndex(), 2);
    local.Item(IDC_ROUTE_TABS).Select(0);
    local.Settle();
    EXPECT_EQ(local.Item(IDC_BAUD).Text(), "4800");
    // The switch to 9600 stays as it is until the baud rate is changed; then it is only for 1200.
    EXPECT_TRUE(local.Item(IDC_SWITCH_9600).IsEnabled());
    local.Item(IDC_BAUD).Select("4800");
    WAIT_UNTIL(!local.Item(IDC_SWITCH_9600).IsEnabled());

    local.Click(IDC_ABOUT);
    const rig::Window about = rig::WaitForWindow("About QARV Lite Comms");
    about.Screenshot("local-about");
    EXPECT_TRUE(about.Shows("Comms Version:"));
    about.Click(IDOK);
    about.WaitUntilGone();

    // A rebuild of the routes builds every page afresh and shows the Logger page, on the baud rate chosen last.
    local.Item(IDC_ROUTE_TABS).Select(2);
    WAIT_UNTIL(local.Item(IDC_RECEIVE).IsVisible());
    suite::BroadcastCommand(static_cast<Command>(430));
    WAIT_UNTIL(local.Item(IDC_ROUTE_TABS).SelectedIndex() == 0);
    local.Settle();
    EXPECT_TRUE(local.Item(IDC_READ_DATA).IsVisible());
    EXPECT_EQ(local.Item(IDC_BAUD).Text(), "4800");

    suite::BroadcastCommand(static_cast<Command>(300), 0x9B3C41A7);
    WAIT_UNTIL(local.Text() == "Local Comms (SYSTEM MANAGER)");
    suite::BroadcastCommand(static_cast<Command>(300), 1);
    WAIT_UNTIL(local.Text().empty());
}

TEST_F(Local, LettersOnTheLoggerPageLeaveTheirRecordsForTheCommsHandler) {
    rig::PutFile(R"(C:\Configs\pump.k4c)", "pump\r\n*Pumping station\r\n");
    const rig::Window local = StartLocal(0);
    const std::uint32_t mainWindow = suite::PackWindow(local);
    const rig::Window read = local.Item(IDC_READ_DATA);

    read.Post(WM_CHAR, 'c');
    rig::AnswerFileDialog("Select Configuration File", R"(C:\Configs\pump.k4c)");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(808)), mainWindow);
    const std::string path = R"(C:\Configs\pump.k4c)";
    Bytes expected(path.begin(), path.end());
    expected.push_back(0);
    EXPECT_EQ(MappedBytes(Sprintf("QARVCFG:%08X", mainWindow), expected.size()), expected);
    EXPECT_EQ(suite::Settings::Lite("LocalComms").Text("ConfigDir"), R"(C:\Configs)");

    // The debug record names the page itself, not the main dialog.
    read.Post(WM_CHAR, 'v');
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(812)), 0u);
    ByteWriter record;
    record.U32(suite::PackWindow(GetParent(read))).U16(0).U8(0);
    EXPECT_EQ(MappedBytes("QARVDBMSG:0000", 7), record.Take());
}

TEST_F(Local, TheWorkaboutIsListedReadAndCleared) {
    const std::string root = R"(C:\handheld1)";
    UseEngine(root);
    const Bytes dat = DataFileBuilder(Strategy::Count).Site("site").Repeat(7, 12).Build();
    const Bytes lgr = test::Hex("00 00 73 69 74 65 00");
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\0012_02.DAT)"), dat);
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\LGR\0012.LGR)"), lgr);
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\ABCDEF01.ZKJ)"), "x");
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\ABCDEF02.ZKJ)"), "x");
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\0456_01.DAT)"), dat);

    const rig::Window local = StartLocal(1);
    local.Screenshot("local-workabout");
    EXPECT_EQ(local.Item(IDC_SELECT_LOGGERS).Text(), "&Select Loggers>>");
    local.Click(IDC_SELECT_LOGGERS);
    WAIT_UNTIL(local.Item(IDC_LOGGER_LIST).IsVisible());
    EXPECT_EQ(local.Item(IDC_SELECT_LOGGERS).Text(), "<< &Hide Loggers ");
    local.Settle();
    local.Screenshot("local-workabout-lists");
    const RECT window = local.ScreenBounds();
    const RECT close = local.Item(IDOK).ScreenBounds();
    EXPECT_TRUE(local.Item(IDOK).IsVisible());
    EXPECT_LT(close.bottom, window.bottom) << close.top << " " << window.top;
    EXPECT_EQ(local.Item(IDC_LOGGER_LIST).Rows(),
              (std::vector<std::vector<std::string>>{{"0012", "LGR, DAT"}, {"0456", "DAT"}}));
    local.Item(IDC_INNER_TABS).Select(1);
    local.Settle();
    EXPECT_EQ(local.Item(IDC_SITE_LIST).Rows(),
              (std::vector<std::vector<std::string>>{{"ABCDEFxx.ZKJ", "C:", "01, 02"}}));
    local.Item(IDC_INNER_TABS).Select(0);
    local.Settle();

    // Read logger 12 alone: its data file and its image arrive under its site's name.
    local.Item(IDC_LOGGER_LIST).SelectRow(0);
    local.Click(IDC_READ_ALL);
    const rig::Window create = rig::WaitForWindow("Create Data File");
    create.Screenshot("local-create-data-file");
    EXPECT_TRUE(create.Shows(R"(C:\DATA\site(02).dat)"));

    // No data file of the folder has a site name yet, and the list of names says so.
    create.Click(IDC_ADVANCED);
    const rig::Window siteDetails = rig::WaitForWindow("Enter Site Details");
    siteDetails.Click(IDC_BROWSE_SITE);
    const rig::Window noNames = rig::WaitForWindow("Select Existing Site Name");
    noNames.Screenshot("local-select-site-name-none");
    EXPECT_TRUE(noNames.Shows("No data file in this folder has a site name."));
    EXPECT_FALSE(noNames.Item(IDOK).IsEnabled());
    noNames.Click(IDCANCEL);
    noNames.WaitUntilGone();
    siteDetails.Click(IDOK);
    siteDetails.WaitUntilGone();
    rig::WaitForWindow("Create Data File").Click(IDOK);
    const rig::Window read = rig::WaitForWindow("Read Data From Workabout");
    WAIT_UNTIL(read.Item(IDC_CLOSE_BUTTON).Text() == "Close");
    read.Screenshot("local-read-done");
    EXPECT_EQ(rig::FileBytes(R"(C:\DATA\site(02).dat)"), dat);
    EXPECT_EQ(rig::FileBytes(R"(C:\DATA\site.lgr)"), lgr);
    EXPECT_EQ(listener_.WaitFor(Command::DataSaved), 0x000C0004u);

    read.Click(IDC_DETAILS_TOGGLE);
    read.Settle();
    read.Screenshot("local-read-history");
    const rig::Window history = read.Item(IDC_HISTORY);
    // Made shorter, the dialog takes the list with it.
    const RECT opened = read.ScreenBounds();
    const int listHeight = win::Height(history.ScreenBounds());
    SetWindowPos(read, nullptr, 0, 0, win::Width(opened), win::Height(opened) - 40, SWP_NOMOVE | SWP_NOZORDER);
    WAIT_UNTIL(win::Height(history.ScreenBounds()) == listHeight - 40);
    SetWindowPos(read, nullptr, 0, 0, win::Width(opened), win::Height(opened), SWP_NOMOVE | SWP_NOZORDER);
    WAIT_UNTIL(win::Height(history.ScreenBounds()) == listHeight);
    history.DoubleClickAt(history.CellCenter(0));
    const rig::Window details = rig::WaitForWindow("Details");
    details.Screenshot("local-details");
    details.Item(IDC_DETAIL_LINES).SelectRow(1);
    WAIT_UNTIL(details.Item(IDC_VIEW).IsEnabled());
    details.Click(IDC_VIEW);
    const rig::Window graph = rig::WaitForWindow("Graph*");
    EXPECT_TRUE(graph.Text().find("site") != std::string::npos) << graph.Text();
    graph.Close();
    graph.WaitUntilGone();
    details.Click(IDOK);
    read.Click(IDC_CLOSE_BUTTON);
    read.WaitUntilGone();

    // Again: the file is there now. Advanced offers the site names of the folder; Cancel Download ends the read and
    // changes nothing.
    local.Item(IDC_LOGGER_LIST).SelectRow(0);
    local.Click(IDC_READ_ALL);
    const rig::Window existing = rig::WaitForWindow("Save Data File");
    existing.Screenshot("local-save-data-file");
    existing.Click(IDC_ADVANCED);
    const rig::Window site = rig::WaitForWindow("Enter Site Details");
    site.Click(IDC_BROWSE_SITE);
    const rig::Window names = rig::WaitForWindow("Select Existing Site Name");
    names.Screenshot("local-select-site-name");
    EXPECT_EQ(names.Item(IDC_NAMES).Rows(), (std::vector<std::vector<std::string>>{{"site"}}));
    // No row is marked: Select takes the first name that the folder gave.
    EXPECT_EQ(names.Item(IDC_NAMES).SelectedIndex(), -1);
    names.Click(IDOK);
    names.WaitUntilGone();
    EXPECT_EQ(site.Item(IDC_SITE_NAME).Text(), "site");
    site.Item(IDC_FILE_BASE).Type("site");
    site.Screenshot("local-site-details");
    site.Click(IDOK);
    const rig::Window again = rig::WaitForWindow("Save Data File");
    again.Click(IDCANCEL);
    again.WaitUntilGone();
    WAIT_UNTIL(local.IsEnabled());
    EXPECT_EQ(rig::FileBytes(R"(C:\DATA\site(02).dat)"), dat);

    // Delete 12 alone: its image, then its data; 456 stays.
    local.Item(IDC_LOGGER_LIST).SelectRow(0);
    local.Click(IDC_DELETE);
    rig::AnswerMessageBox("selected sites", IDOK);
    const rig::Window deleting = rig::WaitForWindow("Delete Data From Workabout");
    WAIT_UNTIL(deleting.Item(IDC_CLOSE_BUTTON).Text() == "Close");
    deleting.Click(IDC_CLOSE_BUTTON);
    deleting.WaitUntilGone();
    EXPECT_FALSE(rig::FileExists(OnHandheld(root, R"(C\BRINDMOR\LGR\0012.LGR)")));
    EXPECT_FALSE(rig::FileExists(OnHandheld(root, R"(C\BRINDMOR\DAT\0012_02.DAT)")));
    EXPECT_TRUE(rig::FileExists(OnHandheld(root, R"(C\BRINDMOR\DAT\0456_01.DAT)")));
    const auto log = Split(rig::FileText(root + "\\engine.log"), "\r\n");
    std::vector<std::string> deletes;
    std::ranges::copy_if(log, std::back_inserter(deletes), [](const auto& line) { return line.starts_with("Delete"); });
    EXPECT_EQ(deletes, (std::vector<std::string>{R"(DeleteFile C:\BRINDMOR\LGR\0012.LGR)",
                                                 R"(DeleteFile C:\BRINDMOR\DAT\0012_02.DAT)"}));
    WAIT_UNTIL(local.Item(IDC_LOGGER_LIST).Rows().size() == 1);

    // A handheld with nothing left: the open lists show the empty site list.
    for (const char* file :
         {R"(C\BRINDMOR\DAT\ABCDEF01.ZKJ)", R"(C\BRINDMOR\DAT\ABCDEF02.ZKJ)", R"(C\BRINDMOR\DAT\0456_01.DAT)"}) {
        ASSERT_TRUE(DeleteFileA(OnHandheld(root, file).c_str())) << file;
    }
    local.Click(IDC_REFRESH_LIST);
    WAIT_UNTIL(local.Item(IDC_SITE_LIST).IsVisible() && !local.Item(IDC_LOGGER_LIST).IsVisible());
    EXPECT_TRUE(local.Item(IDC_SITE_LIST).Rows().empty());
}

TEST_F(Local, AConfigurationFileGoesToTheChosenDrive) {
    const std::string root = R"(C:\handheld2)";
    UseEngine(root);
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\0001_01.DAT)"), "x");
    rig::PutFile(R"(C:\Configs\site1.cfg)", "site1\r\n*Pumping station\r\nV2\r\n");
    const rig::Window local = StartLocal(1);
    local.Click(IDC_SEND_CONFIG);
    const rig::Window chooser = rig::WaitForWindow("Select Configuration File");
    chooser.Item(IDC_DRIVE_A).Click();
    chooser.Screenshot("local-config-chooser");
    rig::AnswerFileDialog("Select Configuration File", R"(C:\Configs\site1.cfg)");
    const rig::Window send = rig::WaitForWindow("Sending Config File to Workabout");
    WAIT_UNTIL(send.Item(IDC_CLOSE_BUTTON).Text() == "Close");
    send.Screenshot("local-config-sent");
    send.Click(IDC_CLOSE_BUTTON);
    send.WaitUntilGone();
    EXPECT_EQ(rig::FileText(OnHandheld(root, R"(A\brindmor\configs\site1.cfg)")),
              "site1\r\n*Pumping station\r\nV2\r\n");
    EXPECT_EQ(suite::Settings::Plus("LocalComms").Text("ConfigDir"), R"(C:\Configs)");
    EXPECT_EQ(suite::Settings::Plus("LocalComms").Text("WorkaboutConfigDrive"), "A");
}

TEST_F(Local, WithoutAnEngineOrAHandheldTheUserIsTold) {
    NoEngine();
    const rig::Window local = StartLocal(1);
    local.Click(IDC_SELECT_LOGGERS);
    const rig::Window box = rig::WaitForMessageBox("Communication Error");
    box.Screenshot("local-no-link-engine");
    EXPECT_EQ(box.Text(), "QARV Lite Communications");
    EXPECT_EQ(rig::AnswerMessageBox("Communication Error"),
              "Communication Error\n\nThe Workabout's link software was not found on this PC, so no handheld could be "
              "reached.");

    UseEngine(R"(C:\handheld3)");
    rig::PutFile(R"(C:\handheld3\C\empty.txt)", "");
    const auto engineSettings = win::RegistryKey::Create(HKEY_CURRENT_USER, kEngineSettings);
    (void)engineSettings.WriteText("Fail", "Connect");
    local.Click(IDC_SELECT_LOGGERS);
    EXPECT_THAT(rig::AnswerMessageBox("Communication Error"), HasSubstr("No Workabout answered on the link."));
    (void)engineSettings.WriteText("Fail", "");
    local.Click(IDC_SELECT_LOGGERS);
    EXPECT_EQ(rig::AnswerMessageBox("No loggers found."), "No loggers found.");
}

TEST_F(Local, ACancelledReadLeavesTheNextOneWorking) {
    const std::string root = R"(C:\handheld4)";
    UseEngine(root, "CopyFile");
    const Bytes dat = DataFileBuilder(Strategy::Count).Site("pond").Repeat(3, 4).Build();
    rig::PutFile(OnHandheld(root, R"(C\BRINDMOR\DAT\0021_01.DAT)"), dat);
    const rig::Window local = StartLocal(1);
    local.Click(IDC_READ_ALL);
    const rig::Window read = rig::WaitForWindow("Read Data From Workabout");
    WAIT_UNTIL(rig::FileText(root + "\\engine.log").find("CopyFile") != std::string::npos);
    read.Click(IDC_CLOSE_BUTTON);
    read.WaitUntilGone();
    WAIT_UNTIL(rig::FileText(root + "\\engine.log").find("Released") != std::string::npos);
    EXPECT_FALSE(rig::FileExists(R"(C:\DATA\pond(01).dat)"));

    UseEngine(root);
    local.Click(IDC_READ_ALL);
    rig::WaitForWindow("Create Data File").Click(IDOK);
    const rig::Window again = rig::WaitForWindow("Read Data From Workabout");
    WAIT_UNTIL(again.Item(IDC_CLOSE_BUTTON).Text() == "Close");
    EXPECT_EQ(rig::FileBytes(R"(C:\DATA\pond(01).dat)"), dat);
    again.Click(IDC_CLOSE_BUTTON);
}

}  // namespace
}  // namespace qarv::local
