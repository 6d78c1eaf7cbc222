#include "appbar/ui/splash_window.h"

#include "appbar/core/install_log.h"
#include "appbar/res/ids.h"
#include "common/base/clock.h"
#include "common/suite/about_dialog.h"
#include "common/suite/help.h"
#include "win/disk.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::appbar {
namespace {

constexpr int kSplashTimer = 1;
constexpr Milliseconds kSplashTime = 2000ms;
constexpr std::uint32_t kAboutHelp = 131206;
constexpr Box kTextPlace{12, 230, 282, 276};
constexpr int kTextHeight = 14;

std::string AboutText() {
    const suite::VersionTexts versions = suite::BuildVersionTexts();
    std::string text = fmt::format("{} {}\r\n{} {}\r\n{}\r\n", win::LoadText(IDS_SUITE_VERSION), versions.product,
                                   win::LoadText(IDS_BAR_VERSION), versions.program, versions.legalNotice);
    win::Disk disk;
    const Bytes log = ReadWholeFile(disk, win::ProgramFolder() + "QARVINST.LOG", Sharing::Read).value_or(Bytes{});
    for (const std::string& line : InstallLogLines(AsText(log))) text += line + "\r\n";
    return text;
}

win::OwnedFont TextFont() {
    const LOGFONTA font{.lfHeight = win::Scaled(kTextHeight), .lfWeight = FW_NORMAL, .lfFaceName = "Arial"};
    return win::OwnedFont(CreateFontIndirectA(&font));
}

RECT CenteredOnScreen(SIZE client, DWORD style, DWORD extendedStyle) {
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    const int width = win::Width(frame);
    const int height = win::Height(frame);
    return win::RectAt((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
                       height);
}

}  // namespace

CSplashWnd::CSplashWnd() : picture_(IDB_SPLASH), font_(TextFont()), aboutText_(AboutText()) {
    On(WM_PAINT, [this] { picture_.Draw(win::PaintDc(*this)); });
    OnTimer(kSplashTimer, [this] { Destroy(); });
    OnHelp([this] { suite::ShowHelp(*this, suite::Program::Bar, kAboutHelp); });
    // The about window closes with Escape or Enter, as a dialog would.
    text_.On(WM_KEYDOWN, [this](const win::Message& message) -> win::Reply {
        if (message.wParam != VK_ESCAPE && message.wParam != VK_RETURN) return win::kUnhandled;
        Destroy();
        return 0;
    });
}

void CSplashWnd::ShowSplash() {
    if (Open("", WS_POPUP, WS_EX_TOOLWINDOW, 0)) StartTimer(kSplashTimer, kSplashTime);
}

void CSplashWnd::ShowAbout() {
    Open(win::LoadText(IDS_ABOUT_TITLE), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, WS_VSCROLL);
}

bool CSplashWnd::Open(const std::string& title, DWORD style, DWORD extendedStyle, DWORD textStyle) {
    const RECT bounds = CenteredOnScreen(picture_.ScaledSize(), style, extendedStyle);
    if (Exists() ||
        !Create({.name = "QARVLiteSplash", .icon = IDI_BAR}, {title, style | WS_CLIPCHILDREN, extendedStyle, bounds})) {
        return false;
    }
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE | textStyle;
    const win::WindowRef text =
        win::CreateControl(WC_EDITA, {aboutText_, editStyle, 0, ScaledRect(kTextPlace), *this, IDC_ABOUT_TEXT});
    text.SetFont(font_.get());
    if (!title.empty()) {
        text_.Attach(text);
        text.Focus();
    }
    Show();
    RedrawWindow(*this, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return true;
}

}  // namespace qarv::appbar
