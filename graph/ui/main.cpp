// Graph: plots data files against time, and serves its graphs to other programs' documents.
#include "common/base/path.h"
#include "common/suite/chooser_client.h"
#include "common/suite/command_message.h"
#include "graph/ui/main_frame.h"
#include "win/clipboard.h"
#include "win/message_filter.h"

namespace qarv::graph {
namespace {

void CopyRangeToClipboard(HWND frame, const CGraphDoc& doc) {
    if (doc.AllLines().empty()) return;
    const Bytes record =
        EncodeGraphRangeRecord(doc.viewport.previous, *doc.AllLines().front(), suite::PackWindow(frame));
    win::CopyToClipboardIfFree(frame, {{win::ClipboardFormat(kGraphRangeFormat), record}});
}

// A single data file opens the graph document of its name, if there is one. False when a file does not load.
bool ShowDataFiles(CMainFrame& frame, CGraphDoc& doc, std::vector<std::string> names) {
    const Environment& environment = doc.Env();
    if (const auto graph = names.size() == 1 ? GraphPathFor(names[0], environment.dataFolder) : std::nullopt) {
        names[0] = ToUpper(InDataFolder(names[0], environment.dataFolder));
        if (environment.files.Exists(*graph)) {
            if (frame.Files().Open(*graph)) doc.ShowEndOf(names[0]);
            return true;
        }
    }
    if (!frame.Files().NewFrom(names)) return false;
    if (!names.empty()) frame.NotifyGraphChanged();
    if (environment.options.copyRange) CopyRangeToClipboard(frame, doc);
    return true;
}

// The window stays hidden until a container asks for it.
int Serve(CGraphApp& app) {
    CGraphDoc doc(app.Env());
    CMainFrame frame(app, doc);
    win::ComServer server([&](const auto&) { return frame.Files().Ole().Unknown(); }, [] {});
    return frame.Create() && server.Offer(GraphDocumentClass().id) ? frame.RunMessageLoop() : 0;
}

int ShowGraph(CGraphApp& app, const std::string& graphPath, std::vector<std::string> names, int show) {
    CGraphDoc doc(app.Env());
    CMainFrame frame(app, doc);
    if (!frame.Create()) return 0;
    if (!graphPath.empty()) {
        frame.Files().Open(graphPath);
    } else if (!ShowDataFiles(frame, doc, std::move(names))) {
        return 0;
    }
    ShowWindow(frame, app.Env().options.minimise ? SW_SHOWMINIMIZED : show);
    return frame.RunMessageLoop();
}

int InitInstance(std::string_view arguments, int show) {
    const bool isServer = win::IsStartedByCom(arguments);
    const CommandLine commandLine = isServer ? CommandLine{} : ParseCommandLine(arguments);
    CGraphApp app(commandLine.options);
    const win::OleApartment apartment;
    if (!apartment) {
        app.Warn(IDS_OLE_FAILED);
        return 0;
    }
    const win::MessageFilter filter;
    if (isServer) return Serve(app);

    win::RegisterClassEntries(win::DocumentClassEntries(GraphDocumentClass()));
    if (commandLine.invalidSwitch != 0) {
        app.ShowMessage(win::FormatText(IDS_INVALID_PARAMETER, commandLine.invalidSwitch), MB_ICONSTOP);
        return 0;
    }
    std::vector<std::string> names = commandLine.options.files;
    if (Trim(arguments).empty()) {
        names = suite::SelectDataFiles({.severalFiles = true}).value_or(names);
        if (names.empty()) return 0;
    }
    return ShowGraph(app, commandLine.graphPath, std::move(names), show);
}

}  // namespace
}  // namespace qarv::graph

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nShowCmd) {
    return qarv::win::Guarded(0, [&] { return qarv::graph::InitInstance(lpCmdLine, nShowCmd); });
}
