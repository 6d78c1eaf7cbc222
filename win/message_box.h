// Message boxes, and the system's words for its errors.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qarv::win {

// The style is made of MB_ flags; the result is the button, such as IDYES.
int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT style = MB_OK);

void ShowWarning(HWND owner, const std::string& text, const std::string& caption);
void ShowError(HWND owner, const std::string& text, const std::string& caption);

// The system's words for an error, with its %1 insert filled by the subject (such as the file that could not be
// opened).
[[nodiscard]] std::string SystemErrorText(DWORD error, std::string_view subject = {});

}  // namespace qarv::win
