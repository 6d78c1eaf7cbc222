#include "appbar/ui/launch_button.h"

#include <shellapi.h>

#include "appbar/res/ids.h"
#include "appbar/ui/process_search.h"
#include "win/module.h"
#include "win/window.h"

namespace qarv::appbar {
namespace {

win::OwnedIcon IconOf(const LaunchEntry& entry) {
    constexpr int kCountIcons = -1;  // Not an index, but a question.
    HICON icon = nullptr;
    if (entry.iconIndex != kCountIcons) ExtractIconExA(entry.iconFile.c_str(), entry.iconIndex, &icon, nullptr, 1);
    return win::OwnedIcon(icon);
}

void BringProcessToFront(DWORD processId) {
    for (const win::WindowRef window : win::TopLevelWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && window.IsVisible()) return window.BringToFront();
    }
}

}  // namespace

CAppBitmapButton::CAppBitmapButton(HWND bar, int number, LaunchEntry entry)
    : WindowRef(win::CreateControl(
          WC_BUTTONA,
          {.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_ICON, .parent = bar, .id = IDC_LAUNCH})),
      number_(number),
      entry_(std::move(entry)),
      icon_(IconOf(entry_)) {
    if (icon_) Send(BM_SETIMAGE, IMAGE_ICON, icon_.get());
}

void CAppBitmapButton::Launch() const {
    if (const auto running = entry_.activatesRunningCopy ? FindProcessRunning(entry_.program) : std::nullopt) {
        return BringProcessToFront(*running);
    }

    // The shell shows its own errors.
    SHELLEXECUTEINFOA request{.cbSize = sizeof request,
                              .hwnd = Parent(),
                              .lpFile = entry_.program.c_str(),
                              .lpParameters = entry_.parameters.c_str(),
                              .nShow = SW_SHOWNORMAL};
    ShellExecuteExA(&request);
}

}  // namespace qarv::appbar
