#include "win/message_box.h"

#include <utility>

#include "common/base/text.h"
#include "win/gdi.h"
#include "win/handles.h"
#include "win/screen.h"

namespace qarv::win {
namespace {

// The room beside the caption's text: the icon at its left and the buttons at its right, within the frame. A window
// manager that draws the title itself (as under Wine) may give the box three buttons and more space between them.
int CaptionChrome() {
    constexpr int kTitleButtons = 4;  // Close, maximise and minimise, and a help button that some managers add.
    constexpr int kTitleGaps = 32;    // Between icon, text and buttons, at 96 DPI.
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    return GetSystemMetrics(SM_CXSMICON) + kTitleButtons * GetSystemMetrics(SM_CXSIZE) + 2 * frame + Scaled(kTitleGaps);
}

int CaptionTextWidth(HWND box) {
    NONCLIENTMETRICSA metrics{.cbSize = sizeof metrics};
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfCaptionFont.lfWeight = FW_BOLD;  // The widest that a title is drawn in.
    const OwnedFont font(CreateFontIndirectA(&metrics.lfCaptionFont));
    std::string caption(static_cast<std::size_t>(GetWindowTextLengthA(box)) + 1, '\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextA(box, caption.data(), static_cast<int>(caption.size()))));
    const WindowDc screen(nullptr);
    const Selection selected(screen, font.get());
    return TextSize(screen, caption).cx;
}

// A box is as wide as its text and buttons, and a shorter caption is cut where the system does not widen the box
// for it (Wine does not). Widened, the box keeps its centre and its contents keep their places within it.
void WidenForCaption(HWND box) {
    RECT bounds{};
    GetWindowRect(box, &bounds);
    const int wider = CaptionTextWidth(box) + CaptionChrome() - Width(bounds);
    if (wider <= 0) return;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(child, nullptr, place.left + wider / 2, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(box, nullptr, bounds.left - wider / 2, bounds.top, Width(bounds) + wider, Height(bounds),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Set while a box opens: the first window that the thread then activates is the box, and later ones (its owner, when
// it closes) are not.
thread_local bool boxOpening = false;

LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && std::exchange(boxOpening, false)) WidenForCaption(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    // A hook is the only way to reach the system's box before it is seen.
    const HHOOK hook = SetWindowsHookExA(WH_CBT, WatchForTheBox, nullptr, GetCurrentThreadId());
    boxOpening = true;
    const int answer = MessageBoxA(owner, text.c_str(), caption.c_str(), style);
    boxOpening = false;
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    return answer;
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
