#include "tests/rig/desktop.h"

#include <dlgs.h>

#include "common/base/text.h"
#include "tests/rig/session.h"
#include "tests/rig/suite_folder.h"
#include "tests/rig/wait.h"
#include "win/screen.h"

namespace qarv::rig {
namespace {

constexpr int kMessageBoxText = 0xFFFF;
constexpr int kMessageBoxIcon = stc1;

Window FindTopLevel(const std::function<bool(Window)>& fits) {
    for (const win::WindowRef window : win::TopLevelWindows()) {
        if (fits(window.Handle())) return window.Handle();
    }
    return {};
}

Window WaitForTopLevel(const std::string& what, const std::function<Window()>& find) {
    Window found;
    WaitUntil(what, [&] { return (found = find()) != nullptr; });
    return found;
}

std::string MessageBoxText(const Window& box) {
    return Window(GetDlgItem(box, kMessageBoxText)).Text();
}

std::string CurrentTestName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? ReplaceAll(fmt::format("{}.{}", test->test_suite_name(), test->name()), "/", "-") : "test";
}

}  // namespace

Window WindowTitled(std::string_view title) {
    return FindTopLevel(
        [&](Window window) { return window.IsVisible() && MatchesWildcards(window.WindowRef::Text(), title); });
}

Window WindowOfClass(std::string_view className) {
    return FindTopLevel([&](Window window) { return EqualNoCase(window.ClassName(), className); });
}

Window WaitForWindow(std::string_view title) {
    const Window window = WaitForTopLevel(fmt::format("the window \"{}\"", title), [&] { return WindowTitled(title); });
    window.Settle();
    return window;
}

Window WaitForWindowOfClass(std::string_view className) {
    const Window window =
        WaitForTopLevel(fmt::format("a window of class {}", className), [&] { return WindowOfClass(className); });
    window.Settle();
    return window;
}

Window WaitForMessageBox(std::string_view part) {
    return WaitForTopLevel(fmt::format("a message box saying \"{}\"", part), [&] {
        return FindTopLevel([&](Window window) {
            return window.IsVisible() && GetDlgItem(window, kMessageBoxIcon) != nullptr &&
                   MessageBoxText(window).find(part) != std::string::npos;
        });
    });
}

std::string AnswerMessageBox(std::string_view part, int button) {
    const Window box = WaitForMessageBox(part);
    std::string text = MessageBoxText(box);
    if (!Window(GetDlgItem(box, button)).IsVisible()) Fail(fmt::format("The message box has no button {}.", button));
    box.Click(button);
    box.WaitUntilGone();
    return text;
}

void AnswerFileDialog(std::string_view title, const std::string& path) {
    const Window dialog = WaitForWindow(title);
    const Window combo = GetDlgItem(dialog, cmb13);
    const Window name = combo.IsVisible() ? combo.ItemOfClass(WC_EDITA) : dialog.Item(edt1);
    name.Send(WM_SETTEXT, 0, path.c_str());
    dialog.Click(IDOK);
}

void ChooseDataFile(const std::string& name) {
    const Window dialog = WaitForWindow("Select Data File");
    dialog.ItemOfClass(WC_TABCONTROLA).Select("Files");
    const Window list = dialog.ItemOfClass(WC_LISTVIEWA);
    const auto rows = list.Rows();
    const auto row = std::ranges::find_if(rows, [&](const auto& cells) { return EqualNoCase(cells.front(), name); });
    if (row == rows.end()) Fail("The chooser does not list " + name);
    list.ClickAt(list.CellCenter(static_cast<int>(row - rows.begin())));
    dialog.Click(IDOK);
    dialog.WaitUntilGone();
}

std::string SaveScreenshot(const RECT& area, const std::string& name) {
    const auto [left, top, right, bottom] = area;
    return SessionLink("screenshot", fmt::format("{} {} {} {} {}", left, top, right, bottom, name)).ReceiveAll();
}

namespace {

// The window manager draws the frame a little outside of what Windows knows.
constexpr int kFrameMargin = 8;

// The menu that is open on the screen, other than the one given.
HWND OpenMenuOtherThan(HWND previous) {
    for (HWND menu = nullptr; (menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr;) {
        if (menu != previous && IsWindowVisible(menu) != FALSE) return menu;
    }
    return nullptr;
}

// Waits for a menu other than the one given to open, and saves it together with the window when that is shown.
HWND PhotographNextMenu(const Window& window, HWND previous, const std::string& name) {
    HWND menu = nullptr;
    WaitUntil("a menu to open", [&] { return (menu = OpenMenuOtherThan(previous)) != nullptr; });
    Window(menu).Settle();
    RECT area{};
    GetWindowRect(menu, &area);
    if (window.IsVisible()) {
        RECT shown = window.ScreenBounds();
        InflateRect(&shown, kFrameMargin, kFrameMargin);
        UnionRect(&area, &area, &shown);
    }
    SaveScreenshot(area, name);
    return menu;
}

// The menus open on the screen.
int OpenMenuCount() {
    int count = 0;
    for (HWND menu = nullptr; (menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr;) {
        if (IsWindowVisible(menu) != FALSE) ++count;
    }
    return count;
}

// Escape steps back one menu at a time, and once out of the menus it would be a key for the window itself: in a
// dialog, Cancel. A program takes a key only after the messages posted to it, so that settling does not show that the
// key was taken; each one is waited for until it has closed a menu or left the menus, before the next is pressed.
void CloseMenus(const Window& window) {
    const DWORD thread = GetWindowThreadProcessId(window.Handle(), nullptr);
    const auto inMenus = [thread] {
        GUITHREADINFO info{.cbSize = sizeof info};
        return GetGUIThreadInfo(thread, &info) != FALSE && (info.flags & GUI_INMENUMODE) != 0;
    };
    while (inMenus()) {
        const int open = OpenMenuCount();
        window.PressOnKeyboard(VK_ESCAPE);
        WaitUntil("the Escape key to be taken", [&] { return !inMenus() || OpenMenuCount() < open; });
    }
    WaitUntil("the menus to close", [] { return OpenMenuOtherThan(nullptr) == nullptr; });
}

}  // namespace

void PhotographMenus(const Window& window, const std::string& name) {
    // Menus belong to the program, so only it can count them.
    const auto count = static_cast<int>(window.MenuEntries().size());
    for (int place = 0; place < count; ++place) {
        // Along the menu bar, before a menu is open: once one is, the arrow would open its first submenu instead.
        window.PressOnKeyboard(VK_F10);
        for (int step = 0; step < place; ++step) window.PressOnKeyboard(VK_RIGHT);
        window.PressOnKeyboard(VK_DOWN);
        PhotographNextMenu(window, nullptr, fmt::format("{}-menu-{}", name, place + 1));
        CloseMenus(window);
    }
}

void PhotographPopupMenu(const Window& window, const std::string& name, const std::function<void()>& open) {
    if (open) {
        open();
    } else {
        const RECT bounds = window.ScreenBounds();
        window.Post(WM_CONTEXTMENU, window.Handle(), MAKELPARAM(bounds.left + 1, bounds.top + 1));
    }
    PhotographNextMenu(window, nullptr, name);
    CloseMenus(window);
}

std::string DescribeDesktop() {
    // WindowRef::Text asks nothing of the window's own thread, which may be what hangs.
    std::string description = "Open windows:\n";
    for (const win::WindowRef window : win::TopLevelWindows()) {
        if (!window.IsVisible()) continue;
        description += fmt::format("  \"{}\" ({})", window.Text(), window.ClassName());
        for (const win::WindowRef control : Window(window).Descendants()) {
            if (control.IsVisible() && !control.Text().empty()) description += fmt::format(" [{}]", control.Text());
        }
        description += '\n';
    }
    description += DescribeEndedPrograms() + DescribeRunningPrograms();
    const RECT screen = win::RectAt(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return description + "Screenshot: " + SaveScreenshot(screen, "failed-" + CurrentTestName());
}

}  // namespace qarv::rig
