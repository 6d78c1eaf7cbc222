#include "transfer/ui/system.h"

#include "common/suite/help.h"
#include "common/suite/settings.h"
#include "transfer/res/ids.h"
#include "win/com_port.h"
#include "win/dialog.h"
#include "win/module.h"

namespace qarv::transfer {

std::vector<Drive> SystemDrives::List() const {
    std::vector<Drive> drives;
    const DWORD present = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((present & (1u << i)) == 0) continue;
        const char letter = static_cast<char>('A' + i);
        const std::string root = std::string(1, letter) + ":\\";
        DriveKind kind = DriveKind::Fixed;
        switch (GetDriveTypeA(root.c_str())) {
            case DRIVE_REMOVABLE: kind = DriveKind::Removable; break;
            case DRIVE_REMOTE: kind = DriveKind::Network; break;
            case DRIVE_CDROM: kind = DriveKind::CdRom; break;
            default: break;
        }
        drives.push_back({letter, kind});
    }
    return drives;
}

std::string DefaultDataFolder() {
    return suite::Settings::Plus("QVCommon32").Text("DefaultDir").value_or("");
}

void WindowEvents::Post(Notice notice, std::intptr_t argument) {
    window_.PostAction([this, notice, argument] { handler_(notice, argument); });
}

namespace {

class StopMessageBox final : public win::Dialog {
public:
    explicit StopMessageBox(std::string text) : Dialog(IDD_STOP_MESSAGE), text_(std::move(text)) {
        OnClick(IDC_HELP_BUTTON, [this] { suite::ShowHelp(Handle(), suite::Program::Transfer); });
    }

protected:
    void OnInit() override {
        SetWindowTextA(Handle(), win::LoadText(IDS_TITLE).c_str());
        SetDlgItemTextA(Handle(), IDC_MESSAGE, text_.c_str());
    }

private:
    std::string text_;
};

}  // namespace

void ShowStopMessage(HWND owner, const std::string& text) {
    StopMessageBox(text).RunModal(owner);
}

void ShowServingSession(HWND window, bool serving) {
    EnableWindow(window, serving ? FALSE : TRUE);
    SetCursor(LoadCursorA(nullptr, serving ? IDC_WAIT : IDC_ARROW));
}

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> ports;
    for (const win::ComPortEntry& entry : win::EnumerateComPorts()) ports.push_back(entry.name);
    return ports;
}

}  // namespace qarv::transfer
