#include "appbar/ui/launcher.h"

#include "appbar/res/ids.h"
#include "common/suite/help.h"
#include "common/suite/settings.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::appbar {
namespace {

constexpr std::uint32_t kBarHelp = 131174;
constexpr std::uint32_t kMenuHelp = 131207;
constexpr char kButtonSection[] = "lite";
constexpr char kPositionValue[] = "Position";

suite::Settings BarSettings() {
    return suite::Settings::Lite("AppBar");
}

int LogoFor(Edge edge) {
    if (edge == Edge::Floating) return IDB_LOGO_FLOATING;
    return IsUpright(edge) ? IDB_LOGO_UPRIGHT : IDB_LOGO_ACROSS;
}

}  // namespace

CQARV32Dlg::CQARV32Dlg(CSplashWnd& about, Action onExit)
    : CAppBar(IDD_BAR), about_(about), onExit_(std::move(onExit)), closePicture_(win::LoadBitmapResource(IDB_CLOSE)) {
    AddCommands();
    On(WM_COMMAND, [this](const win::Message& command) { return LaunchIfClicked(command); });
    On(WM_CLOSE, [this] { Exit(); });
    On(WM_CONTEXTMENU, [this] { ShowMenu(); });
    On(WM_HELP, [this](const win::Message& message) {
        ShowHelp(message.Data<HELPINFO>().iContextType == HELPINFO_MENUITEM ? kMenuHelp : kBarHelp);
    });
    On(WM_SIZE, [this] { LayOut(); });
    On(WM_PAINT, [this] { Paint(); });
    On(WM_CTLCOLORBTN, [this] { return reinterpret_cast<LRESULT>(Background()); });
}

void CQARV32Dlg::OnInit() {
    SetIcon(IDI_BAR);
    const Size floating = FloatingClientSize(CreateLaunchButtons());
    CreateCloseButton();
    CreateTooltips();
    StartDocking(BarSettings().Binary(kPositionValue).value_or(Bytes{}),
                 {win::Scaled(floating.width), win::Scaled(floating.height)});
}

void CQARV32Dlg::AddCommands() {
    AddToggle(ID_ALWAYS_ON_TOP, &BarState::alwaysOnTop);
    AddToggle(ID_AUTO_HIDE, &BarState::autoHide);
    commands_.Add(ID_BAR_HELP, [this] { ShowHelp(kBarHelp); });
    commands_.Add(ID_ABOUT, [this] { about_.ShowAbout(); });
    commands_.Add(ID_EXIT, [this] { Exit(); });
    commands_.Add(IDC_CLOSE, [this] { Exit(); });
    win::RouteCommands(*this, [this] { return win::CommandChain{&commands_}; });
}

void CQARV32Dlg::AddToggle(int id, bool BarState::*option) {
    commands_.Add(
        id, [=, this] { Toggle(option); }, [=, this] { return win::CommandState{.checked = State().*option}; });
}

int CQARV32Dlg::CreateLaunchButtons() {
    const std::string folder = win::ProgramFolder();
    const suite::IniSettings ini(folder + "APPBAR.INI");
    int highest = -1;
    for (const std::string& key : ini.Keys(kButtonSection)) {
        const auto number = ButtonNumber(key);
        const std::string value = ini.Text(kButtonSection, key).value_or("");
        if (!number || value.empty()) continue;
        highest = std::max(highest, *number);
        if (auto entry = ParseLaunchEntry(value, folder)) buttons_.emplace_back(Handle(), *number, std::move(*entry));
    }
    return highest;
}

void CQARV32Dlg::CreateCloseButton() {
    win::CreateControl(WC_BUTTONA,
                       {.style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, .parent = *this, .id = IDC_CLOSE})
        .Send(BM_SETIMAGE, IMAGE_BITMAP, closePicture_.get());
}

void CQARV32Dlg::CreateTooltips() {
    // It has no owner: under Wine, a window that owns a topmost one cannot be made topmost itself.
    const win::WindowRef tooltips = win::CreateControl(
        TOOLTIPS_CLASSA, {.style = WS_POPUP | TTS_ALWAYSTIP, .extendedStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW});
    for (const CAppBitmapButton& button : buttons_) {
        std::string text = button.Tooltip();
        const TTTOOLINFOA tool{.cbSize = sizeof tool,
                               .uFlags = TTF_IDISHWND | TTF_SUBCLASS,
                               .hwnd = *this,
                               .uId = reinterpret_cast<UINT_PTR>(button.Handle()),
                               .lpszText = text.data()};
        tooltips.Send(TTM_ADDTOOLA, 0, &tool);
    }
}

void CQARV32Dlg::LayOut() const {
    const Edge edge = ShownEdge();
    for (const CAppBitmapButton& button : buttons_)
        button.SetBounds(ScaledRect(LaunchButtonPlace(edge, button.Number())));
    Item(IDC_CLOSE).SetBounds(ScaledRect(CloseButtonPlace(edge)));
    Item(IDC_CLOSE).Show(edge != Edge::Floating);
    Invalidate();
}

void CQARV32Dlg::Paint() const {
    Picture(LogoFor(ShownEdge())).Draw(win::PaintDc(*this));
}

void CQARV32Dlg::ShowMenu() {
    POINT mouse{};
    GetCursorPos(&mouse);
    win::ShowContextMenu(*this, IDR_BAR_MENU, mouse);
}

// The buttons share one id, so only the window tells them apart.
win::Reply CQARV32Dlg::LaunchIfClicked(const win::Message& command) const {
    const auto clicked = std::ranges::find(buttons_, reinterpret_cast<HWND>(command.lParam), &CAppBitmapButton::Handle);
    if (clicked == buttons_.end() || HIWORD(command.wParam) != BN_CLICKED) return win::kUnhandled;
    clicked->Launch();
    return 0;
}

void CQARV32Dlg::ShowHelp(std::uint32_t context) const {
    suite::ShowHelp(*this, suite::Program::Bar, context);
}

void CQARV32Dlg::Exit() {
    BarSettings().SetBinary(kPositionValue, EncodeBarState(State()));
    onExit_();
}

}  // namespace qarv::appbar
