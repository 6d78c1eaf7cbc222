#include "transfer/ui/server_window.h"

#include "common/suite/about_dialog.h"
#include "transfer/res/ids.h"
#include "transfer/ui/port_dialogs.h"
#include "win/commands.h"
#include "win/module.h"

namespace qarv::transfer {

namespace {

constexpr UINT kTrayId = 161;

UINT TrayMessage() {
    static const UINT message = RegisterWindowMessageA("TRAYNOTIFICATION_QARVLITE_EIS");
    return message;
}

}  // namespace

ServerWindow::ServerWindow(std::string port)
    : port_(std::move(port)),
      events_(*this, [this](Notice notice, std::intptr_t argument) { OnNotice(notice, argument); }),
      icon_(win::LoadIconResource(IDI_TRANSFER, win::IconSize::Small)),
      tray_(*this, kTrayId, TrayMessage()) {
    On(TrayMessage(), [this](const win::Message& message) {
        if (message.wParam == kTrayId && message.lParam == WM_RBUTTONUP) ShowMenu();
    });
    OnClick(ID_EXIT, [this] { Destroy(); });
    OnClick(ID_SETTINGS, [this] { ChangePort(); });
    OnClick(ID_ABOUT, [this] { suite::CBrindAboutDlg().RunModal(Handle()); });
    On(WM_DESTROY, [this] {
        tray_.Remove();
        PostQuitMessage(0);
    });
}

ServerWindow::~ServerWindow() {
    link_.reset();
}

bool ServerWindow::Open() {
    const win::WindowClass windowClass{.name = "QARVLiteExportServer", .icon = IDI_TRANSFER};
    if (!Create(windowClass, {.title = win::LoadText(IDS_TITLE), .style = WS_OVERLAPPEDWINDOW})) return false;
    link_ = std::make_unique<Link>(pc_.LinkServices(), events_);
    tray_.Add(icon_.get(), Tip());
    link_->SetPort(port_, false);
    return true;
}

std::string ServerWindow::Tip() const {
    return win::LoadText(IDS_TITLE) + " (" + port_ + ")";
}

void ServerWindow::ShowMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(Handle());
    win::ShowContextMenu(Handle(), IDM_TRAY, cursor);
}

void ServerWindow::ChangePort() {
    std::string port = port_;
    if (ServerPortDialog(port).RunModal(Handle()) != IDOK) return;
    port_ = port;
    link_->SetPort(port_, false);
    tray_.SetTip(Tip());
}

void ServerWindow::OnNotice(Notice notice, std::intptr_t argument) {
    switch (notice) {
        case Notice::SessionOpened:
            ++sessions_;
            ShowServingSession(Handle(), true);
            break;
        case Notice::SessionEnded: ShowServingSession(Handle(), false); break;
        case Notice::Error:
            // A hidden server has no connection to choose again: the port is changed through Settings.
            if (argument == kPortDoesNotOpen) ShowStopMessage(Handle(), win::LoadText(IDS_PORT_FAILED));
            break;
        default: break;
    }
}

}  // namespace qarv::transfer
