// The transfer program: copies recordings into the sibling product's store, from a folder or from a second PC that
// runs this program as a server at the other end of a null-modem cable.
#include "common/suite/settings.h"
#include "transfer/core/command_line.h"
#include "transfer/res/ids.h"
#include "transfer/ui/client.h"
#include "transfer/ui/port_dialogs.h"
#include "transfer/ui/server_window.h"
#include "transfer/ui/site_list.h"
#include "win/com.h"
#include "win/guard.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/single_instance.h"

namespace qarv::transfer {
namespace {

std::vector<std::string> Arguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
    return arguments;
}

// The port from the command line, else the stored one, else the user's choice, which is stored. None: cancelled.
std::optional<std::string> ServerPort(const CommandLine& line) {
    if (!line.serverPort.empty()) return line.serverPort;
    const suite::Settings settings = suite::Settings::Lite("ExportImport");
    std::string port = settings.Text("ServerPort").value_or("");
    if (port.empty() && ServerPortDialog(port).RunModal(nullptr) != IDOK) return std::nullopt;
    settings.SetText("ServerPort", port);
    return port;
}

void Serve(const win::SingleInstance& instance, const std::string& port) {
    ServerWindow window(port);
    if (!window.Open()) return;
    instance.Publish(window.Handle());
    win::RunMessageLoop();
}

void Run() {
    const win::SingleInstance instance("QARVLiteExportServer_map", win::SingleInstance::Contents::MainWindow);
    if (instance.Result() == win::SingleInstance::Outcome::AlreadyRunning) {
        if (const win::WindowRef first = instance.FirstCopysWindow()) SetForegroundWindow(first.Handle());
        MessageBoxA(nullptr, win::LoadText(IDS_ALREADY_RUNNING).c_str(), win::LoadText(IDS_TITLE).c_str(), MB_OK);
        return;
    }
    if (instance.Result() != win::SingleInstance::Outcome::First) return;
    const win::OleApartment ole;
    if (!ole) return;

    const CommandLine line = ParseCommandLine(Arguments());
    // A PC without the sibling product's site database is always a server, and says nothing of it.
    std::unique_ptr<SiteList> sites = line.server ? nullptr : SiteList::Open();
    if (sites == nullptr) {
        if (const std::optional<std::string> port = ServerPort(line)) Serve(instance, *port);
        return;
    }
    Connection connection = ReadLastConnection();
    if (!RunConnectionWizard(nullptr, true, connection)) return;
    if (connection.mode == ConnectionMode::Server) {
        // The port chosen on the wizard's page, as if given on the command line; with no port listed there, the
        // stored one or the user's choice.
        if (const std::optional<std::string> port = ServerPort({.server = true, .serverPort = connection.port})) {
            Serve(instance, *port);
        }
        return;
    }
    RunClient(instance, *sites, connection);
}

}  // namespace
}  // namespace qarv::transfer

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qarv::win::Guarded(qarv::transfer::Run);
    return 0;
}
