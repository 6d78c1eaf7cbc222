#include "win/guard.h"

#include <windows.h>

#include "win/message_box.h"

namespace qarv::win {

void ReportException(const char* what) noexcept {
    // The box dispatches messages, and the handler that threw may throw again.
    thread_local bool reporting = false;
    if (std::exchange(reporting, true)) return;
    try {
        ShowError(GetActiveWindow(), SystemErrorText(ERROR_INTERNAL_ERROR) + "\n\n" + what, "");
    } catch (const std::exception&) {
        MessageBeep(MB_ICONERROR);
    }
    reporting = false;
}

}  // namespace qarv::win
