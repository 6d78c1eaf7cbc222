// local, the advanced communications module: one dialog with a page for each route by which recordings reach the PC.
#include "common/suite/data_library_binding.h"
#include "local/res/ids.h"
#include "local/ui/local_dialog.h"
#include "local/ui/psion_kit.h"
#include "win/com.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/single_instance.h"

namespace qarv::local {
namespace {

constexpr int kOleFailed = 100;

void Run() {
    win::SingleInstance instance("LOCAL_MAP", win::SingleInstance::Contents::MainWindow);
    if (instance.Result() == win::SingleInstance::Outcome::Failed) return;
    if (instance.Result() == win::SingleInstance::Outcome::AlreadyRunning) {
        if (const auto first = instance.FirstCopysWindow(); first.Handle() != nullptr) {
            SetForegroundWindow(first);
        }
        return;
    }
    const win::OleApartment ole;
    if (!ole) {
        win::ShowMessage(nullptr, win::LoadText(kOleFailed), "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    suite::DataLibraryBinding library;
    {
        CLocalDlg dialog(library, [&](HWND window) { instance.Publish(window); });
        dialog.RunModal(nullptr);
        // The connection manager lets go of the port before the settings are kept.
        ClosePsiWinServer();
        dialog.SaveSettings();
    }
}

}  // namespace
}  // namespace qarv::local

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qarv::win::Guarded(qarv::local::Run);
    return 0;
}
