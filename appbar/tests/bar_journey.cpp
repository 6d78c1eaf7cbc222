#include "appbar/core/bar_state.h"
#include "appbar/res/ids.h"
#include "common/base/text.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "win/dispatch.h"
#include "win/screen.h"

namespace qarv::appbar {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using win::Scaled;

// The docked bar's thickness, in pixels at 96 DPI.
constexpr int kThickness = 44;

class Bar : public testing::Test {
protected:
    void Start() {
        process_ = rig::Start("QARVLite.exe");
        bar_ = rig::WaitForWindow("QARV Lite");
    }

    void Exit() {
        bar_.ChooseCommand(ID_EXIT);
        EXPECT_EQ(rig::WaitForExit(*process_), 0U);
    }

    static void SetButtons(const std::string& lines) {
        rig::PutFile(rig::SuitePath("probe.exe"), rig::FileBytes(rig::TestBinaryPath("appbar_probe.exe")));
        rig::PutFile(rig::SuitePath("APPBAR.INI"), "[lite]\n" + lines);
    }

    [[nodiscard]] std::vector<rig::Window> Buttons() const {
        std::vector<rig::Window> buttons = bar_.Descendants();
        std::erase_if(buttons, [](rig::Window window) { return window.Id() != IDC_LAUNCH; });
        return buttons;
    }

    static int CountProbes() {
        const auto isProbe = [](win::WindowRef window) { return window.ClassName() == "Probe"; };
        return static_cast<int>(std::ranges::count_if(win::TopLevelWindows(), isProbe));
    }

    // Under Wine the window manager would do the dragging, so this plays the system's part.
    void DragTo(int x, int y) const {
        bar_.Send(WM_ENTERSIZEMOVE);
        SetCursorPos(x, y);
        RECT place = bar_.ScreenBounds();
        bar_.Send(WM_MOVING, 0, &place);
        bar_.SetBounds(place);
        bar_.Send(WM_EXITSIZEMOVE);
    }

    [[nodiscard]] bool IsAt(const RECT& place) const {
        const RECT bounds = bar_.ScreenBounds();
        return EqualRect(&bounds, &place) != FALSE;
    }

    [[nodiscard]] bool HasCaption() const { return (bar_.Style() & WS_CAPTION) != 0; }

    const int width_ = GetSystemMetrics(SM_CXSCREEN);
    const int height_ = GetSystemMetrics(SM_CYSCREEN);
    std::optional<win::Process> process_;
    rig::Window bar_;
    rig::Listener listener_;
};

TEST_F(Bar, StartsTheSuiteOnceAndClosesIt) {
    Start();
    WAIT_UNTIL(!rig::WindowOfClass("QARVLiteSplash"));
    const rig::Window wirehand = rig::WaitForWindowOfClass("Zivavez1_AH");
    WAIT_UNTIL(IsAt({width_ - Scaled(kThickness), 0, width_, height_}));
    EXPECT_NE(GetWindowLongA(bar_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    ASSERT_EQ(Buttons().size(), 6U);
    EXPECT_THAT(Buttons()[2].Bounds(), FieldsAre(0, Scaled(251), Scaled(36), Scaled(287)));
    bar_.Screenshot("bar-docked");

    EXPECT_EQ(rig::WaitForExit(rig::Start("QARVLite.exe")), 0U);
    EXPECT_THAT(rig::FileText(rig::SuitePath("QARVDbg.txt")), testing::Not(testing::HasSubstr("Previous instance")));
    EXPECT_EQ(listener_.Count(Command::Shutdown), 0U);

    Exit();
    wirehand.WaitUntilGone();
    EXPECT_EQ(listener_.Count(Command::Shutdown), 1U);
}

TEST_F(Bar, ItsEndClosesTheViewersThatTheUserStarted) {
    const std::string data = R"(C:\DATA\A.DAT)";
    rig::PutFile(data, test::DataFileBuilder(Strategy::Count).Site("Hill").Repeat(10, 9).Build());
    SetButtons("button1=Graph,Graph.exe,0,0,Graph.exe " + data + "\nbutton2=Values,Values.exe,0,0,Values.exe " + data +
               "\nbutton3=Sum File Editor,QARVLiteSumFileEditor.exe,0,0,QARVLiteSumFileEditor.exe\n");
    Start();
    Buttons()[0].Click();
    const rig::Window graph = rig::WaitForWindow("Graph - Hill");
    Buttons()[1].Click();
    const rig::Window values = rig::WaitForWindow("Values - Hill*");
    Buttons()[2].Click();
    const rig::Window editor = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");

    Exit();
    graph.WaitUntilGone();
    values.WaitUntilGone();
    editor.WaitUntilGone();
    WAIT_UNTIL(!rig::WindowTitled("QARV Lite Sum File Editor*"));
    EXPECT_EQ(listener_.Count(Command::Shutdown), 1U);
}

TEST_F(Bar, ItsEndClosesTheCommunicationsWindowAndTheEditorButNotTheTransferProgram) {
    SetButtons(
        "button0=Communications,local.exe,0,0,local.exe\nbutton1=Tunebench,Tunebench.exe,0,0,Tunebench.exe\n"
        "button2=Transfer,QARVlite2QARVplus.exe,0,0,QARVlite2QARVplus.exe\n");
    Start();
    Buttons()[0].Click();
    const rig::Window local = rig::WaitForWindow("QARV Lite Communications");
    Buttons()[1].Click();
    const rig::Window editor =
        rig::WaitForWindow("Logger Settings Editor");  // A program hears 301 once it has a window.
    Buttons()[2].Click();
    WAIT_UNTIL(rig::IsRunning("QARVlite2QARVplus.exe"));
    EXPECT_TRUE(rig::IsRunning("Tunebench.exe")) << "still waiting for the logger's tables";

    Exit();
    local.WaitUntilGone();
    editor.WaitUntilGone();
    WAIT_UNTIL(!rig::IsRunning("local.exe") && !rig::IsRunning("Tunebench.exe") && !rig::IsRunning("Wirehand.exe"));
    EXPECT_TRUE(rig::IsRunning("QARVlite2QARVplus.exe"));
    EXPECT_EQ(listener_.Count(Command::Shutdown), 1U);
}

TEST_F(Bar, AButtonStartsACopyOrRestoresTheRunningOne) {
    SetButtons(
        "button0=Four,fields,0,probe.exe\nbutton1=Start,absent.ico,0,0,probe.exe a,b "
        "c\nbutton3=Show,probe.exe,0,1,probe.exe\n");
    Start();
    ASSERT_EQ(Buttons().size(), 2U);

    Buttons()[0].Click();
    const rig::Window probe = rig::WaitForWindow("Probe [a,b c]");
    probe.Post(WM_SYSCOMMAND, SC_MINIMIZE);
    WAIT_UNTIL(IsIconic(probe));
    Buttons()[1].Click();
    WAIT_UNTIL(!IsIconic(probe));

    Buttons()[0].Click();
    WAIT_UNTIL(CountProbes() == 2);
    EXPECT_FALSE(rig::WindowTitled("Probe []"));
}

// As the shipped bar has them: a second press of Communications or Logger Configuration restores the running copy.
TEST_F(Bar, CommunicationsAndTheEditorAreBroughtBackRatherThanStartedTwice) {
    SetButtons(
        "button0=Communications,local.exe,0,1,local.exe\nbutton4=Logger Configuration,Tunebench.exe,0,1,"
        "Tunebench.exe\n");
    Start();
    // The copy in front is the program's: while it starts it may show a window of its own over its main one.
    const auto inFront = [](const rig::Window& window) {
        DWORD front = 0;
        DWORD program = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &front);
        GetWindowThreadProcessId(window, &program);
        return front != 0 && front == program;
    };
    const auto copies = [](std::string_view title) {
        const auto titled = [&](win::WindowRef window) {
            return IsWindowVisible(window) != FALSE && window.Text().starts_with(title);
        };
        return std::ranges::count_if(win::TopLevelWindows(), titled);
    };
    const std::pair<int, const char*> programs[] = {{0, "QARV Lite Communications"}, {1, "Logger Settings Editor"}};
    for (const auto& [button, title] : programs) {
        Buttons()[button].Click();
        const rig::Window window = rig::WaitForWindow(title);
        // A program that is still starting may bring itself to the front again after the bar has been brought there,
        // so the bar is brought there until it stays.
        window.Settle();
        WAIT_UNTIL(SetForegroundWindow(bar_) != FALSE && GetForegroundWindow() == bar_.Handle());
        Buttons()[button].Click();
        WAIT_UNTIL(inFront(window));
        EXPECT_EQ(copies(title), 1) << title;
    }
    // While the other program holds the front, each button still brings its own copy there.
    const rig::Window communications = rig::WaitForWindow(programs[0].second);
    const rig::Window editor = rig::WaitForWindow(programs[1].second);
    for (const auto& [button, window, other] : {std::tuple{0, communications, editor}, {1, editor, communications}}) {
        WAIT_UNTIL(SetForegroundWindow(other) != FALSE && GetForegroundWindow() == other.Handle());
        Buttons()[button].Click();
        WAIT_UNTIL(inFront(window));
    }
    Exit();
}

TEST_F(Bar, IsDraggedAboutAndComesBackWhereItWas) {
    SetButtons("button4=Last,QARVLite.exe,0,0,probe.exe\n");
    Start();
    DragTo(width_ / 2, height_ / 4);
    EXPECT_TRUE(HasCaption());
    WAIT_UNTIL(win::Width(bar_.ClientBounds()) == Scaled(349) && win::Height(bar_.ClientBounds()) == Scaled(36));
    bar_.Screenshot("bar-floating");

    const RECT bottom{0, height_ - Scaled(kThickness), width_, height_};
    DragTo(width_ / 2, height_ - 2);
    EXPECT_FALSE(HasCaption());
    WAIT_UNTIL(IsAt(bottom));
    Exit();
    EXPECT_EQ(suite::Settings::Lite("AppBar").Binary("Position").value().at(4), 3);

    Start();
    WAIT_UNTIL(IsAt(bottom));
}

TEST_F(Bar, HidesItselfUntilTheMouseComes) {
    suite::Settings::Lite("AppBar").SetBinary("Position", EncodeBarState({.autoHide = true}));
    Start();
    WAIT_UNTIL(!rig::WindowOfClass("QARVLiteSplash"));
    WAIT_UNTIL(bar_.ScreenBounds().left == width_ - 2);

    rig::WaitUntil("the bar to come out", [&, y = height_ / 2]() mutable {
        SetCursorPos(width_ - 1, y ^= 1);
        return bar_.ScreenBounds().left == width_ - Scaled(kThickness);
    });

    SetCursorPos(0, 0);
    bar_.Send(WM_ACTIVATE, WA_INACTIVE);
    WAIT_UNTIL(bar_.ScreenBounds().left == width_ - 2);
}

TEST_F(Bar, AnAutomationClientKeepsItRunning) {
    Start();
    Exit();
    listener_.WaitFor(Command::Shutdown);

    const win::OleApartment ole;
    auto client = win::CreateDispatch("QARV32.Application");
    ASSERT_TRUE(client);
    bar_ = rig::WaitForWindow("QARV Lite");
    bar_.ChooseCommand(ID_EXIT);
    EXPECT_FALSE(bar_.IsVisible());
    EXPECT_TRUE(bar_.Exists());
    EXPECT_EQ(listener_.Count(Command::Shutdown), 1U);

    client.Reset();
    listener_.WaitFor(Command::Shutdown);
}

TEST_F(Bar, AboutShowsTheVersionsAndTheInstallLog) {
    rig::PutFile(rig::SuitePath("QARVINST.LOG"), "Installed on Monday\r\n\x1A");
    Start();
    WAIT_UNTIL(!rig::WindowOfClass("QARVLiteSplash"));
    bar_.ChooseCommand(ID_ABOUT);
    const rig::Window about = rig::WaitForWindow("About QARV Lite");
    EXPECT_THAT(Split(about.Item(IDC_ABOUT_TEXT).Text(), "\r\n"),
                ElementsAre("QARV Lite Version: 2014.1", "AppBar Version: 1.0", testing::StartsWith("Copyright"),
                            "Installed on Monday", ""));
    about.Screenshot("bar-about");
    // Its text has the keyboard, and Escape or Enter closes it as either would close a dialog.
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        const rig::Window shown = rig::WaitForWindow("About QARV Lite");
        shown.Item(IDC_ABOUT_TEXT).Post(WM_KEYDOWN, key, 0);
        shown.WaitUntilGone();
        if (key == VK_ESCAPE) bar_.ChooseCommand(ID_ABOUT);
    }
    // The menu opens at the mouse, so the mouse comes onto the bar as for a right click.
    rig::PhotographPopupMenu(bar_, "bar-menu", [&] {
        const RECT bounds = bar_.ScreenBounds();
        const POINT onBar{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        SetCursorPos(onBar.x, onBar.y);
        bar_.Post(WM_CONTEXTMENU, bar_.Handle(), MAKELPARAM(onBar.x, onBar.y));
    });
}

}  // namespace
}  // namespace qarv::appbar
