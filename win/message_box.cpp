#include "win/message_box.h"

#include "common/base/text.h"

namespace qarv::win {

int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

void ShowWarning(HWND owner, const std::string& text, const std::string& caption) {
    ShowMessage(owner, text, caption, MB_OK | MB_ICONWARNING);
}

void ShowError(HWND owner, const std::string& text, const std::string& caption) {
    ShowMessage(owner, text, caption, MB_OK | MB_ICONERROR);
}

std::string SystemErrorText(DWORD error, std::string_view subject) {
    constexpr std::size_t kLongestText = 1024;  // Longer system texts are cut.
    std::string text(kLongestText, '\0');
    text.resize(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                               text.data(), static_cast<DWORD>(text.size()), nullptr));
    return std::string(TrimRight(FillSystemInserts(text, subject)));
}

}  // namespace qarv::win
