// The sum file editor: builds the expressions over data files that the viewers show like any recording.
#include "common/suite/settings.h"
#include "sumeditor/res/ids.h"
#include "sumeditor/ui/editor_dialog.h"
#include "win/com.h"
#include "win/guard.h"
#include "win/message_filter.h"
#include "win/message_loop.h"

namespace qarv::sumeditor {
namespace {

void Run() {
    const win::OleApartment ole;
    if (!ole) {
        Tell(nullptr, IDS_OLE_FAILED);
        return;
    }
    // The chooser stays open as long as the user likes, and the calls to it wait without a busy box.
    const win::MessageFilter filter;

    Workspace workspace;
    workspace.dataFolder = suite::Settings::Lite("Local").Text("DataDirectory").value_or("");
    CSumEditDlg editor(workspace);
    if (editor.Create(nullptr)) win::RunMessageLoop();
}

}  // namespace
}  // namespace qarv::sumeditor

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qarv::win::Guarded(qarv::sumeditor::Run);
    return 0;
}
