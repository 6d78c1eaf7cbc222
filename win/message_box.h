// Message boxes, and the system's words for its errors.
#pragma once

#include <windows.h>

#include <string>

namespace qarv::win {

// The style is made of MB_ flags; the result is the button, such as IDYES.
int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT style = MB_OK);

void ShowWarning(HWND owner, const std::string& text, const std::string& caption);
void ShowError(HWND owner, const std::string& text, const std::string& caption);

[[nodiscard]] std::string SystemErrorText(DWORD error);

}  // namespace qarv::win
