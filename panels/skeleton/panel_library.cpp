// The entry points that every panel library shares: attaching registers the window class named after the library's
// file, and the class's procedure makes the library's panel object for each window.
#include <windows.h>

#include "common/base/path.h"
#include "common/base/text.h"
#include "panels/skeleton/panel_window.h"
#include "win/guard.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

HMENU libraryMenu = nullptr;

std::string ClassName() {
    char path[MAX_PATH]{};
    GetModuleFileNameA(win::ThisModule(), path, MAX_PATH);
    return ToUpper(FileNameOf(path));
}

}  // namespace

HMENU PanelMenu() {
    // A menu that went with a frame that is gone is loaded again.
    if (libraryMenu == nullptr || IsMenu(libraryMenu) == FALSE)
        libraryMenu = win::LoadMenuResource(ThisPanelLibrary().menu).release();
    return libraryMenu;
}

namespace {

// The library's menu is loaded as it attaches, before its first window asks for it.
void LoadMenuAhead() {
    std::ignore = PanelMenu();
}

}  // namespace

}  // namespace qarv::panels

using qarv::panels::PanelWindow;

extern "C" LRESULT CALLBACK ChildWndProc(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_NCCREATE && qarv::win::Window::ObjectOf(handle) == nullptr) {
        const bool made = qarv::win::Guarded(false, [&] {
            // The window owns its panel from here on; it goes with WM_NCDESTROY.
            qarv::panels::ThisPanelLibrary().make().release()->Created(handle);
            return true;
        });
        if (!made) return FALSE;
    }
    auto* panel = static_cast<PanelWindow*>(qarv::win::Window::ObjectOf(handle));
    const LRESULT result = qarv::win::Window::Procedure(handle, id, wParam, lParam);
    if (id == WM_NCDESTROY) delete panel;
    return result;
}

// The class is registered when the library is attached; the host calls this all the same.
extern "C" void WINAPI RegClass(HINSTANCE /*host*/) {}

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    return qarv::win::Guarded(FALSE, [] {
        qarv::panels::LoadMenuAhead();
        const qarv::win::WindowClass windowClass{
            .name = qarv::panels::ClassName(),
            .style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW,
            .icon = qarv::panels::ThisPanelLibrary().icon,
            .iconName = qarv::panels::ThisPanelLibrary().iconName,
            .background = COLOR_BTNFACE,
            .objectInWindowWord = true,
        };
        return qarv::win::Window::Register(windowClass, ChildWndProc) ? TRUE : FALSE;
    });
}
