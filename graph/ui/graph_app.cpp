#include "graph/ui/graph_app.h"

#include "graph/res/resource.h"
#include "win/message_box.h"

namespace qarv::graph {
namespace {

constexpr char kFoldersSection[] = "qarv directories";
constexpr char kColumnsValue[] = "Columns";

std::string DataFolder(const Profile& winIni) {
    const std::string folder = winIni.Text(kFoldersSection, "datfiles");
    return folder.empty() ? suite::Settings::Plus("QVCommon32").Text("DefaultDir").value_or(R"(C:\)") : folder;
}

// The current folder changes from run to run, and Values would not find the line types there.
std::string LogFolder(const Profile& winIni) {
    const std::string folder = winIni.Text(kFoldersSection, "logfiles");
    return folder.empty() ? win::ProgramFolder() : folder;
}

}  // namespace

CGraphApp::CGraphApp(StartupOptions options)
    : winIni_(suite::IniSettings::WinIni()),
      settings_(suite::IniSettings("GRAPH.INI")),
      shippedConversions_(suite::IniSettings(win::ProgramFolder() + kShippedConversionsFile)),
      userConversions_(suite::IniSettings(win::ProgramFolder() + kUserConversionsFile)),
      environment_{.host = *this,
                   .library = library_,
                   .files = disk_,
                   .settings = settings_,
                   .conversions = conversions_,
                   .dataFolder = DataFolder(winIni_),
                   .logFolder = LogFolder(winIni_),
                   .options = std::move(options)},
      currentDataFolder_(environment_.dataFolder) {}

Columns CGraphApp::DefaultColumns() {
    return Columns::FromSetting(suite::Settings::Plus("Graph").Binary(kColumnsValue).value_or(Bytes{}));
}

void CGraphApp::SaveDefaultColumns(const Columns& columns) {
    ByteWriter out;
    columns.Write(out);
    suite::Settings::Plus("Graph").SetBinary(kColumnsValue, out.View());
}

int CGraphApp::ShowMessage(const std::string& text, UINT style) const {
    const HWND owner = mainWindow_.IsVisible() ? GetLastActivePopup(mainWindow_) : nullptr;
    return win::ShowMessage(owner, text, Text(IDS_APPLICATION), style);
}

std::string CGraphApp::Text(int id) const {
    return win::LoadText(id);
}

std::string CGraphApp::LongPath(const std::string& path) const {
    if (path.find('~') == path.npos) return path;  // Every 8.3 name that differs from its long name has one.
    std::string longPath(GetLongPathNameA(path.c_str(), nullptr, 0), '\0');
    const DWORD length = GetLongPathNameA(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    return length > 0 && length < longPath.size() ? longPath.substr(0, length) : path;
}

}  // namespace qarv::graph
