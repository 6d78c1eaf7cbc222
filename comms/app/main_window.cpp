#include "comms/app/main_window.h"

#include "common/suite/command_message.h"
#include "comms/app/stored_settings.h"
#include "comms/res/app_ids.h"
#include "win/module.h"

namespace qarv::comms {

MainWindow::MainWindow(DebugLog& log, CommsSettings settings)
    : log_(log),
      settings_(std::move(settings)),
      tray_(*this, [this] { aboutBox_.Open(*this); }),
      handheld_({.log = log_,
                 .programFolder = win::ModuleFolder(),
                 .idField = settings_.vskIdField,
                 .mainWindow = *this,
                 .folderChosen =
                     [this](const std::string& folder) {
                         PostAction([this, folder] { settings_.local.dataDirectory = folder; });
                     },
                 .portInUse = [this](int port) { port != 0 ? tray_.ShowPortInUse(port) : tray_.ShowPortFree(); }}) {
    suite::OnCommand(*this, Command::Ping, [this](std::uint32_t request) { AnswerPing(request); });
    suite::OnCommand(*this, Command::HandheldDownload, [this](std::uint32_t request) {
        handheld_.Request(request, ReadPsionIISettings(), settings_.local.dataDirectory);
    });
    suite::OnShutdown(*this, [this] { Destroy(); });

    // At logoff the process ends without its windows being destroyed.
    On(WM_ENDSESSION, [this](const win::Message& message) {
        if (message.wParam != FALSE) Destroy();
    });
    On(WM_QUERYOPEN, [] { return FALSE; });
    On(WM_DESTROY, [this] { ShutDown(); });
}

bool MainWindow::Open() {
    if (!Create({.name = "Zivavez1_AH", .icon = IDI_IDLE},
                {.title = "Comms Driver Lite", .style = WS_CAPTION | WS_SYSMENU})) {
        return false;
    }
    tray_.Add();
    return true;
}

void MainWindow::AnswerPing(std::uint32_t request) const {
    const win::WindowRef requester = suite::FindRequester(CommsRequestParam::Unpack(request).requester);
    suite::PostCommand(requester, Command::PingReply, suite::PackWindow(*this));
}

void MainWindow::ShutDown() {
    log_.Write("********  Comms Driver Destruction Started ***********", Importance::Always);
    SaveLocalSettings(settings_.local);
    log_.Write("********  Comms Driver Destruction Finished ***********", Importance::Always);
    tray_.Remove();
    PostQuitMessage(0);
}

}  // namespace qarv::comms
