// Tunebench: edits the configuration image of one logger, read through the comms handler or from a file.
#include "configeditor/core/editor_image.h"
#include "configeditor/ui/editor_frame.h"
#include "win/disk.h"
#include "win/guard.h"
#include "win/module.h"

namespace qarv::config {
namespace {

// Should this fail, the comms handler takes the missing file for the empty image all the same.
void StartFromEmptyImage(FileSystem& files, const std::string& workingFile) {
    std::ignore = WriteWholeFile(files, workingFile, EncodeLoggerImage(LoggerImage{}));
}

// The keys of a dialog work among the controls of the panel window in front: Tab, the arrows and access keys.
// A letter pressed with Alt is the whole panel's, wherever its focus is: when none of the controls' own texts marks
// it, it reaches the panel, whose painted labels may, and from there the frame's menu.
bool IsForPanelInFront(HWND client, MSG& message) {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    const auto panel = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    if (!panel || (message.hwnd != panel && !IsChild(panel, message.hwnd))) return false;
    if (message.message == WM_SYSCHAR) message.hwnd = panel;
    return IsDialogMessageA(panel, &message) != FALSE;
}

int Run(std::string_view arguments, int show) {
    win::Disk disk;
    const std::string workingFile = WorkingFilePath(win::ProgramFolder());
    disk.Remove(workingFile);
    std::optional<std::string> imageFile;
    if (const std::string path = CommandLinePath(arguments); !path.empty()) {
        imageFile = path;
    } else {
        StartFromEmptyImage(disk, workingFile);
    }

    EditorFrame frame(imageFile);
    if (!frame.Open(show)) return 0;
    HWND client = frame.Item(1);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(client, &message) != FALSE) continue;
        if (IsForPanelInFront(client, message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace
}  // namespace qarv::config

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nShowCmd) {
    return qarv::win::Guarded(0, [&] { return qarv::config::Run(lpCmdLine, nShowCmd); });
}
