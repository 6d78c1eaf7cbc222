// QARVLite, the application bar: it starts the suite, and closes it when it ends.
#include "appbar/res/ids.h"
#include "appbar/ui/launcher.h"
#include "common/suite/command_message.h"
#include "common/suite/programs.h"
#include "win/com_server.h"
#include "win/dispatch.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/single_instance.h"

namespace qarv::appbar {
namespace {

constexpr CLSID kAutomationClass{0x1AA2C543, 0xBFF2, 0x11D1, {0x97, 0x3A, 0x00, 0xA0, 0xC9, 0x92, 0x1F, 0x1F}};
constexpr char kProgId[] = "QARV32.Application";

// The automation object has no members. All that it does is keep the program running.
win::ComPtr<IUnknown> CreateAutomationObject(win::ComServer::Lock lock) {
    return win::MakeCom<win::DispatchObject>(IID_IDispatch, std::vector<win::DispatchObject::Method>{},
                                             std::move(lock));
}

// A client that finds no class offered hears so from COM itself; the bar runs on for its user all the same.
void OfferToComClients(win::ComServer& server) {
    std::ignore = server.Offer(kAutomationClass);
}

class CQARV32App {
public:
    explicit CQARV32App(CSplashWnd& about)
        : bar_(about, [this] { Exit(); }), server_(CreateAutomationObject, [this] { EndIfUnwanted(); }) {}

    void Run(std::string_view commandLine, const win::SingleInstance& instance) {
        if (win::IsStartedByCom(commandLine)) {
            OfferToComClients(server_);
        } else {
            win::RegisterClassEntries(win::LocalServerEntries(kAutomationClass, kProgId, kProgId));
        }
        if (bar_.Create(nullptr)) {
            instance.Publish(bar_);
            bar_.Show();
            win::RunMessageLoop();
            bar_.Close(IDOK);
        }
        suite::BroadcastCommand(Command::Shutdown);
    }

private:
    void Exit() {
        exited_ = true;
        bar_.Show(false);
        EndIfUnwanted();
    }

    void EndIfUnwanted() const {
        if (exited_ && !server_.IsInUse()) PostQuitMessage(0);
    }

    CQARV32Dlg bar_;
    win::ComServer server_;
    bool exited_ = false;
};

void Run(std::string_view commandLine) {
    const win::SingleInstance instance("QARVLite_MAP", win::SingleInstance::Contents::MainWindow);
    if (instance.Result() != win::SingleInstance::Outcome::First) {
        if (instance.FirstCopysWindow()) instance.FirstCopysWindow().BringToFront();
        return;
    }

    CSplashWnd splash;
    splash.ShowSplash();
    suite::Start(suite::Program::CommsHandler, "", {.show = SW_SHOWMINIMIZED});

    const win::OleApartment ole;
    if (!ole) return win::ShowWarning(nullptr, win::LoadText(IDS_OLE_FAILED), win::LoadText(IDS_TITLE));
    CQARV32App(splash).Run(commandLine, instance);
}

}  // namespace
}  // namespace qarv::appbar

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    qarv::win::Guarded([&] { qarv::appbar::Run(lpCmdLine); });
    return 0;
}
