// The keyboard alone: Tab from a window's first control visits every control that a user can work, page controls
// inside a tab control included, and comes back to where it began; local's route tabs answer their letters with Alt,
// and its Logger page's baud rate is chosen without the mouse.
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "panels/kivods11/ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/rig.h"
#include "win/dispatch.h"
#include "win/registry.h"

namespace qarv {
namespace {

bool IsOfClass(const rig::Window& window, const char* name) {
    return EqualNoCase(window.ClassName(), name);
}

// What a user can work: buttons but group boxes, and of a group of radio buttons the one that is on, edits (rich ones
// too) but those that only show a value, lists, trees and tabs; shown and enabled.
bool IsWorkable(const rig::Window& window) {
    if (!window.IsVisible() || !window.IsEnabled()) return false;
    if (IsOfClass(window, WC_BUTTONA)) {
        const DWORD kind = window.Style() & BS_TYPEMASK;
        if (kind == BS_GROUPBOX) return false;
        if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return window.IsChecked();
        return true;
    }
    if (IsOfClass(window, WC_EDITA)) {
        // A read-only edit that is no stop of the tab order only shows a value, as a label would.
        const bool shows = (window.Style() & ES_READONLY) != 0 && (window.Style() & WS_TABSTOP) == 0;
        return !shows && !IsOfClass(rig::Window(GetParent(window)), WC_COMBOBOXA);
    }
    // The arrows beside a figure that a program steps, such as an hour, where they are a stop of the tab order.
    if (IsOfClass(window, WC_SCROLLBARA)) return (window.Style() & WS_TABSTOP) != 0;
    return IsOfClass(window, WC_COMBOBOXA) || IsOfClass(window, WC_LISTBOXA) || IsOfClass(window, WC_LISTVIEWA) ||
           IsOfClass(window, WC_TREEVIEWA) || IsOfClass(window, WC_TABCONTROLA) || IsOfClass(window, RICHEDIT_CLASSA);
}

std::vector<HWND> WorkableItems(const rig::Window& window) {
    std::vector<HWND> items;
    for (const rig::Window& item : window.Descendants()) {
        if (IsWorkable(item)) items.push_back(item);
    }
    return items;
}

// The control that holds the focus, counting a combo box's own edit as the combo box.
HWND Focused(const rig::Window& window) {
    const rig::Window focus = window.FocusedItem();
    if (focus && IsOfClass(focus, WC_EDITA) && IsOfClass(rig::Window(GetParent(focus)), WC_COMBOBOXA)) {
        return GetParent(focus);
    }
    return focus;
}

std::string Describe(HWND item) {
    const rig::Window window(item);
    return window.ClassName() + " \"" + window.Text() + "\" (" + std::to_string(window.Id()) + ")";
}

// Presses Tab and waits for the focus to move on from where it was: the key reaches the program in its own time.
HWND PressTab(const rig::Window& window, const rig::Window& keys, HWND from) {
    keys.PressOnKeyboard(VK_TAB);
    rig::WaitUntil("Tab to move the focus on from " + Describe(from), [&] { return Focused(window) != from; });
    return Focused(window);
}

// Presses Tab until the focus is back where it began, and gives the controls on the way in order.
std::vector<HWND> TabRound(const rig::Window& window, const rig::Window& keys) {
    // A window that holds the focus itself, or none yet, gives it to its first control with the first Tab.
    HWND first = Focused(window);
    if (!first || first == window) first = PressTab(window, keys, first);
    std::vector<HWND> round{first};
    for (HWND now = PressTab(window, keys, first); now != first; now = PressTab(window, keys, now)) {
        if (std::ranges::find(round, now) != round.end() || round.size() > 60) {
            ADD_FAILURE() << "Tab went round to " << Describe(now) << " without coming back to " << Describe(first);
            return round;
        }
        round.push_back(now);
    }
    return round;
}

// Shift+Tab from the round's first control goes back along it, the way Tab came.
void ExpectShiftTabGoesBack(const rig::Window& window, const rig::Window& keys, const std::vector<HWND>& round) {
    HWND now = round.front();
    for (std::size_t step = 1; step <= round.size(); ++step) {
        const HWND from = now;
        keys.PressOnKeyboard(VK_TAB, VK_SHIFT);
        rig::WaitUntil("Shift+Tab to move the focus on from " + Describe(from),
                       [&] { return Focused(window) != from; });
        now = Focused(window);
        const HWND expected = round[(round.size() - step) % round.size()];
        if (now != expected) {
            ADD_FAILURE() << "Shift+Tab went from " << Describe(from) << " to " << Describe(now) << ", not back to "
                          << Describe(expected);
            return;
        }
    }
}

// The keys go to the window, or to the top-level window that holds it. Gives the controls that Tab went through.
std::vector<HWND> ExpectTabReachesEveryControl(const rig::Window& window, const std::string& what,
                                               rig::Window keys = {}) {
    SCOPED_TRACE(what);
    const std::vector<HWND> round = TabRound(window, keys ? keys : window);
    if (round.size() > 1 && !::testing::Test::HasFailure()) ExpectShiftTabGoesBack(window, keys ? keys : window, round);
    for (const HWND item : WorkableItems(window)) {
        EXPECT_NE(std::ranges::find(round, item), round.end()) << "Tab never reaches " << Describe(item);
    }
    for (const HWND item : round) EXPECT_TRUE(IsWorkable(rig::Window(item))) << "Tab stops at " << Describe(item);
    if (::testing::Test::HasFailure()) {
        for (const HWND item : round) std::cerr << "  on the way: " << Describe(item) << "\n";
    }
    window.Screenshot("keyboard-" + what);
    return round;
}

// Each menu on the window's bar opens with Alt and its letter.
void ExpectMenusOpenWithTheirLetters(const rig::Window& frame, std::string_view letters) {
    const auto openMenu = [] {
        const HWND menu = FindWindowW(L"#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
    };
    for (const char letter : letters) {
        frame.PressOnKeyboard(static_cast<UINT>(letter), VK_MENU);
        rig::WaitUntil(std::string("Alt+") + letter + " to open its menu", [&] { return openMenu() != nullptr; });
        frame.PressOnKeyboard(VK_ESCAPE);
        frame.PressOnKeyboard(VK_ESCAPE);
        rig::WaitUntil("the menu to close", [&] { return openMenu() == nullptr; });
    }
}

// A frame window whose one control is its view: the view holds the focus, Tab leaves it there, and the menus open
// with their letters.
void ExpectViewAndMenusAreReached(const rig::Window& frame, const std::string& what, std::string_view letters) {
    SCOPED_TRACE(what);
    WAIT_UNTIL(Focused(frame) != nullptr && Focused(frame) != frame.Handle());
    const HWND view = Focused(frame);
    frame.PressOnKeyboard(VK_TAB);
    frame.Settle();
    EXPECT_EQ(Focused(frame), view) << "Tab took the focus from " << Describe(view);
    ExpectMenusOpenWithTheirLetters(frame, letters);
    frame.Screenshot("keyboard-" + what);
}

class Keyboard : public ::testing::Test {
protected:
    void TearDown() override { rig::EndStartedPrograms(); }

    // Starts Tunebench on a logger image and brings the window of one panel library to the front, restored.
    rig::Window OpenPanel(const std::string& name, const Bytes& image, const std::string& library) {
        const std::string path = rig::SuitePath("keys\\" + name);
        rig::PutFile(path, image);
        processes_.push_back(rig::Start("Tunebench.exe", "\"" + path + "\""));
        const rig::Window frame = rig::WaitForWindowOfClass("Tunebench");
        const rig::Window workspace = frame.ItemOfClass("MDIClient");
        WAIT_UNTIL(frame.ItemOfClass(library));
        const rig::Window panel = frame.ItemOfClass(library);
        panel.Post(WM_SYSCOMMAND, SC_RESTORE);
        workspace.Send(WM_MDIACTIVATE, panel.Handle());
        WAIT_UNTIL(workspace.Send(WM_MDIGETACTIVE) == reinterpret_cast<LRESULT>(panel.Handle()));
        return panel;
    }

    // Starts a viewer on a data file and waits for its window.
    rig::Window OpenDataFile(const std::string& program, const std::string& file, const Bytes& bytes,
                             const std::string& title) {
        rig::PutFile(file, bytes);
        processes_.push_back(rig::Start(program, file));
        return rig::WaitForWindow(title);
    }

    std::vector<win::Process> processes_;
};

TEST_F(Keyboard, LocalsRoutesAreChosenAndTabbedThroughAndItsBaudRateIsSetWithKeysAlone) {
    suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", 2);
    processes_.push_back(rig::Start("local.exe"));
    const rig::Window local = rig::WaitForWindow("QARV Lite Communications");
    const rig::Window tabs = local.ItemOfClass(WC_TABCONTROLA);
    WAIT_UNTIL(local.Shows("Receive Data"));
    ExpectTabReachesEveryControl(local, "local Psion page");

    local.PressOnKeyboard('L', VK_MENU);
    WAIT_UNTIL(tabs.SelectedIndex() == 0 && local.Shows("Read Data"));
    ExpectTabReachesEveryControl(local, "local Logger page");

    local.PressOnKeyboard('B', VK_MENU);
    WAIT_UNTIL(Focused(local) != nullptr && IsOfClass(rig::Window(Focused(local)), WC_COMBOBOXA));
    const rig::Window chosen(Focused(local));
    const int before = chosen.SelectedIndex();
    local.PressOnKeyboard(before + 1 < static_cast<int>(chosen.Entries().size()) ? VK_DOWN : VK_UP);
    WAIT_UNTIL(chosen.SelectedIndex() != before);
    const std::string rate = chosen.Entries().at(static_cast<std::size_t>(chosen.SelectedIndex()));

    // The choice is the page's own: it goes with the window, and the next start opens on it.
    local.PressOnKeyboard(VK_ESCAPE);
    local.WaitUntilGone();
    processes_.push_back(rig::Start("local.exe"));
    const rig::Window again = rig::WaitForWindow("QARV Lite Communications");
    WAIT_UNTIL(again.Shows("Read Data"));
    const rig::Window list = again.ItemOfClass(WC_COMBOBOXA);
    EXPECT_EQ(list.Entries().at(static_cast<std::size_t>(list.SelectedIndex())), rate);
}

TEST_F(Keyboard, LocalsWorkaboutPageIsTabbedThroughWithItsLoggersShownAndHidden) {
    // A stand-in for the handheld's link engine, which serves the subfolders of a root as the handheld's drives.
    const std::string root = R"(C:\keys\handheld)";
    const auto engine = win::RegistryKey::Create(
        HKEY_LOCAL_MACHINE, R"(Software\Classes\CLSID\{3C476900-F450-11CF-885E-0020AFC04E78}\InprocServer32)");
    (void)engine.WriteText("", rig::TestBinaryPath("handheld_engine.dll"));
    (void)engine.WriteText("ThreadingModel", "Apartment");
    const auto settings = win::RegistryKey::Create(HKEY_CURRENT_USER, R"(Software\QARV Tests\Handheld Engine)");
    (void)settings.WriteText("Root", root);
    (void)settings.WriteText("Hold", "");
    rig::PutFile(root + R"(\C\BRINDMOR\DAT\0012_02.DAT)",
                 test::DataFileBuilder(Strategy::Count).Site("site").Repeat(7, 12).Build());

    suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", 1);
    processes_.push_back(rig::Start("local.exe"));
    const rig::Window local = rig::WaitForWindow("QARV Lite Communications");
    WAIT_UNTIL(local.Shows("Refresh List"));
    ExpectTabReachesEveryControl(local, "local Workabout page");
    local.PressOnKeyboard('S', VK_MENU);  // Select Loggers>>
    WAIT_UNTIL(local.Shows("<< Hide Loggers"));
    local.Settle();
    ExpectTabReachesEveryControl(local, "local Workabout page with its loggers");
}

TEST_F(Keyboard, TheChoosersFoldersPageAndFileNameAreTabbedThrough) {
    rig::PutFile(R"(C:\keys\0001(01).dat)", test::DataFileBuilder(Strategy::Statistics).Site("Keys").Build());
    rig::WaitForExit(rig::Start("qvcommon32.exe"));  // It registers itself.
    for (const std::int16_t tab : {0, 1, 2}) {
        auto answer = std::async(std::launch::async, [tab] {
            const win::OleApartment apartment;
            if (const auto chooser = win::CreateDispatch("Qvcommon32.Application")) {
                std::ignore = win::CallMethod(
                    *chooser, 1, {tab, std::string(R"(C:\keys)"), std::string(), std::int32_t{0}, std::int16_t{0}});
            }
        });
        const rig::Window dialog = rig::WaitForWindow("Select Data File");
        WAIT_UNTIL(Focused(dialog) != nullptr);  // Once it has opened its first folder.
        ExpectTabReachesEveryControl(dialog, "chooser tab " + std::to_string(tab));
        dialog.Click(IDCANCEL);
        answer.get();
    }
}

TEST_F(Keyboard, TheSumEditorsQuestionAndWindowAreTabbedThrough) {
    rig::PutFile(R"(C:\DATA\A.DAT)", test::DataFileBuilder(Strategy::Count).Site("Hill").Repeat(10, 9).Build());
    suite::Settings::Lite("Local").SetText("DataDirectory", R"(C:\DATA)");
    processes_.push_back(rig::Start("QARVLiteSumFileEditor.exe"));
    const rig::Window editor = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");
    const rig::Window question = rig::WaitForWindow("QARV Lite Sum File Editor");
    ExpectTabReachesEveryControl(question, "sum editor question");

    question.PressOnKeyboard('N', VK_MENU);  // New File
    rig::AnswerMessageBox("\"base element\".");
    rig::ChooseDataFile("A.DAT");
    WAIT_UNTIL(editor.Text() == "QARV Lite Sum File Editor [Untitled]");
    ExpectTabReachesEveryControl(editor, "sum editor");
}

TEST_F(Keyboard, TunebenchsPanelInFrontIsTabbedThrough) {
    const std::string image = rig::SuitePath(R"(keys\site.lgr)");
    rig::PutFile(image, test::ImageBuilder().Site("Reservoir").Table(0, 0, 100).Build());
    processes_.push_back(rig::Start("Tunebench.exe", "\"" + image + "\""));
    const rig::Window frame = rig::WaitForWindowOfClass("Tunebench");
    const rig::Window workspace = frame.ItemOfClass("MDIClient");
    WAIT_UNTIL(workspace.Send(WM_MDIGETACTIVE) != 0);
    const rig::Window panel(reinterpret_cast<HWND>(workspace.Send(WM_MDIGETACTIVE)));
    ExpectTabReachesEveryControl(panel, "tunebench panel", frame);
}

TEST_F(Keyboard, TunebenchsDialOutSettingsAreTabbedThroughTheirHoursIncluded) {
    const rig::Window panel = OpenPanel("dialout.lgr", test::VskImageBuilder("U100").Build(), "KIVOGX04.DLL");
    const std::vector<HWND> round =
        ExpectTabReachesEveryControl(panel, "tunebench dial-out", rig::WaitForWindowOfClass("Tunebench"));
    // The arrows of the dial-out time and of both time windows.
    for (const rig::Window& item : panel.Descendants()) {
        if (!IsOfClass(item, WC_SCROLLBARA) || !item.IsEnabled()) continue;
        EXPECT_NE(std::ranges::find(round, item.Handle()), round.end()) << "Tab never reaches " << Describe(item);
    }
}

TEST_F(Keyboard, TunebenchsChangeOfStateIsTabbedThroughAndItsArrowKeysStepTheTime) {
    const rig::Window panel =
        OpenPanel("controls.lgr", test::ImageBuilder().Site("Reservoir").Table(0, 0, 100).Table(8, 17, 252).Build(),
                  "KIVODS11.DLL");
    panel.PressOnKeyboard('A', VK_MENU);  // The list's Add button.
    const rig::Window dialog = rig::WaitForWindow("Add Change of State");
    const std::vector<HWND> round = ExpectTabReachesEveryControl(dialog, "tunebench change of state");
    for (const int arrows : {IDC_HOUR_SCROLL, IDC_MINUTE_SCROLL}) {
        EXPECT_NE(std::ranges::find(round, dialog.Item(arrows).Handle()), round.end())
            << "Tab never reaches " << Describe(dialog.Item(arrows));
    }
    // Time's letter leads to the hour's arrows, where Up steps the hour on as the upper arrow does.
    dialog.PressOnKeyboard('T', VK_MENU);
    WAIT_UNTIL(Focused(dialog) == dialog.Item(IDC_HOUR_SCROLL).Handle());
    dialog.PressOnKeyboard(VK_UP);
    WAIT_UNTIL(dialog.Item(IDC_CHANGE_HOUR).Text() == "01");
    dialog.PressOnKeyboard(VK_TAB);
    dialog.PressOnKeyboard(VK_UP);
    WAIT_UNTIL(dialog.Item(IDC_CHANGE_MINUTE).Text() == "20");
    dialog.PressOnKeyboard(VK_ESCAPE);
    dialog.WaitUntilGone();
}

TEST_F(Keyboard, GraphsViewAndMenusAndItsLineSettingsAreReached) {
    const rig::Window graph = OpenDataFile(
        "Graph.exe", R"(C:\keys\hill.dat)",
        test::DataFileBuilder(Strategy::Count).Site("Hill").Units("l/s").Repeat(2, 96).Build(), "Graph - Hill");
    ExpectViewAndMenusAreReached(graph, "graph", "FLVOH");

    graph.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    graph.PressOnKeyboard('L', VK_MENU);  // Line
    graph.PressOnKeyboard('N');           // Settings...
    const rig::Window sheet = rig::WaitForWindow("Line Settings*");
    const rig::Window tabs = sheet.ItemOfClass(WC_TABCONTROLA);
    for (int page = 0; page < tabs.Send(TCM_GETITEMCOUNT); ++page) {
        tabs.Select(page);
        sheet.Settle();
        ExpectTabReachesEveryControl(sheet, "graph line settings page " + std::to_string(page + 1));
    }
    sheet.PressOnKeyboard(VK_ESCAPE);
    sheet.WaitUntilGone();
}

TEST_F(Keyboard, ValuesViewAndMenusAndItsOptionsAreReached) {
    const rig::Window values = OpenDataFile(
        "Values.exe", R"(C:\keys\mill.dat)",
        test::DataFileBuilder(Strategy::Count).Site("Mill").Measurand("Flow").Repeat(2, 96).Build(), "Values - Mill*");
    ExpectViewAndMenusAreReached(values, "values", "FH");

    values.PressOnKeyboard('F', VK_MENU);
    values.PressOnKeyboard('O');  // Options...
    const rig::Window options = rig::WaitForWindow("Options");
    ExpectTabReachesEveryControl(options, "values options");

    // The day start is no field to type in: its arrows take the focus, and the arrow keys step it.
    const rig::Window dayStart = options.Item("00:00");
    options.PressOnKeyboard('U', VK_MENU);  // Summarise Data
    options.PressOnKeyboard(VK_END);        // The longest summary, whose days start at an hour of their own
    WAIT_UNTIL(dayStart.IsEnabled());
    options.PressOnKeyboard(VK_TAB);
    options.PressOnKeyboard(VK_UP);
    WAIT_UNTIL(dayStart.Text() == "01:00");
    options.PressOnKeyboard(VK_ESCAPE);
    options.WaitUntilGone();
}

TEST_F(Keyboard, TheTransfersWizardAndClientFrameAreTabbedThrough) {
    // Only a PC that holds the site database of the program that receives is offered the client; any other is a
    // server and shows no wizard.
    const std::string database = std::string(Trim(rig::RunOnHost("pwd"))) + "/keys-sites.db";
    rig::RunOnHost("python3 -c 'import sqlite3; sqlite3.connect(\"" + database +
                   "\").execute(\"CREATE TABLE IF NOT EXISTS SITELIST (Id INTEGER, Name TEXT, DialGrp TEXT, "
                   "VSKProtocolId INTEGER, PagerTel TEXT, Protocol TEXT, Tel TEXT, Type TEXT)\")'");
    suite::Settings::Plus("").SetText("DataBase", "DRIVER=SQLite3;Database=" + database);
    suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 1);
    processes_.push_back(rig::Start("QARVlite2QARVplus.exe"));
    const rig::Window type = rig::WaitForWindow("Connection Type");
    ExpectTabReachesEveryControl(type, "transfer connection type");
    type.PressOnKeyboard('R', VK_MENU);  // Server, which has a second page.
    type.PressOnKeyboard(VK_RETURN);
    const rig::Window port = rig::WaitForWindow("Port Settings");
    ExpectTabReachesEveryControl(port, "transfer port settings");
    port.PressOnKeyboard('B', VK_MENU);  // Back
    const rig::Window again = rig::WaitForWindow("Connection Type");
    again.PressOnKeyboard('L', VK_MENU);  // Local
    again.PressOnKeyboard(VK_RETURN);
    const rig::Window frame = rig::WaitForWindowOfClass("QARVLiteExportClient");
    ExpectTabReachesEveryControl(frame, "transfer client");
    ExpectMenusOpenWithTheirLetters(frame, "FCTH");
}

TEST_F(Keyboard, WirehandsSiteDetailsAndSetupMenuAreTabbedThrough) {
    rig::RemoveAllPorts();
    {
        // A port that does not open leaves the details to the user at once.
        const win::Process probe = rig::Start(rig::TestBinaryPath("site_details_probe.exe"),
                                              fmt::format("7 vsk 42 \"{}.\"", rig::SuitePath()));
        const rig::Window details = rig::WaitForWindow("Enter Site Details");
        ExpectTabReachesEveryControl(details, "wirehand site details");
        details.PressOnKeyboard(VK_ESCAPE);
        rig::WaitForExit(probe);
    }

    rig::Cable cable(3);
    sim::VskLoggerConfig config;
    config.idText = "U100";
    config.address = 42;
    config.logging = false;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 9, 15, 42);
    config.memory = {{97, {3, 2}}, {sim::VskLogger::kMemorySizeByte, {4}}};
    sim::VskLogger logger(config);
    const sim::ServedLine<rig::Cable> line(cable, logger);
    processes_.push_back(rig::Start("Wirehand.exe"));
    rig::WaitForWindowOfClass("Zivavez1_AH");
    const rig::Listener listener;
    suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener));
    const rig::Window menu = rig::WaitForWindow("Ambrit Setup");
    ExpectTabReachesEveryControl(menu, "wirehand setup menu");
    menu.PressOnKeyboard(VK_ESCAPE);
    menu.WaitUntilGone();
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(processes_.back()), 0U);
}

TEST_F(Keyboard, TheBarsButtonsAreTabbedThrough) {
    processes_.push_back(rig::Start("QARVLite.exe"));
    const rig::Window bar = rig::WaitForWindow("QARV Lite");
    WAIT_UNTIL(WorkableItems(bar).size() == 7);  // A button for each program that the bar starts, and its close box.
    // The communications handler that the bar starts puts an icon in the notification area, and under Wine the window
    // that shows it, once it opens, takes the front from the bar, and may take it again a moment later; so the keys
    // wait for it, and for the bar to keep the front, with the focus on a button, through one round of Tab.
    rig::WaitForWindowOfClass("__winex11_standalone_tray");
    rig::WaitUntil("the bar to keep the front through a round of Tab", [&] {
        SetForegroundWindow(bar);
        for (std::size_t step = 0; step <= WorkableItems(bar).size(); ++step) {
            bar.PressOnKeyboard(VK_TAB);
            bar.Settle();
            if (GetForegroundWindow() != bar.Handle() || Focused(bar) == nullptr || Focused(bar) == bar.Handle()) {
                return false;
            }
        }
        return true;
    });
    ExpectTabReachesEveryControl(bar, "bar");
    bar.Post(WM_CLOSE);  // As Exit does; the bar closes the communications window that it started.
    EXPECT_EQ(rig::WaitForExit(processes_.back()), 0U);
}

TEST_F(Keyboard, TheTransfersFirstWindowIsTabbedThrough) {
    processes_.push_back(rig::Start("QARVlite2QARVplus.exe"));
    ExpectTabReachesEveryControl(rig::WaitForWindow("QARV Lite Export Server"), "transfer server");
}

}  // namespace
}  // namespace qarv
