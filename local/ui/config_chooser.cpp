#include "local/ui/config_chooser.h"

#include <commdlg.h>

#include "common/base/text.h"
#include "local/core/config_preview.h"
#include "local/core/texts.h"
#include "local/res/ids.h"
#include "win/disk.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::local {
namespace {

constexpr int kPreviewFontHeight = 11;  // At 96 DPI.

struct HookState {
    char* drive;
    win::OwnedFont font;
};

void ShowPreview(HWND child) {
    char path[MAX_PATH] = {};
    SendMessageA(GetParent(child), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    const HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    win::Disk disk;
    std::string text;
    if (const auto file = disk.Open(path, OpenMode::Read, Sharing::Read)) {
        const auto size = file->Size().value_or(0);
        Bytes bytes(static_cast<std::size_t>(size));
        const auto read = file->ReadAt(0, bytes);
        bytes.resize(read.value_or(0));
        text = ConfigPreview(bytes, IsCfgPath(path));
        OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
    }
    SetDlgItemTextA(child, IDC_PREVIEW, text.c_str());
    SetCursor(cursor);
}

UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    auto* state = reinterpret_cast<HookState*>(GetWindowLongPtrA(child, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            const auto& options = *reinterpret_cast<OPENFILENAMEA*>(lParam);
            state = reinterpret_cast<HookState*>(options.lCustData);
            SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
            state->font.reset(CreateFontA(win::Scaled(kPreviewFontHeight), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          FIXED_PITCH, nullptr));
            SendDlgItemMessageA(child, IDC_PREVIEW, WM_SETFONT, reinterpret_cast<WPARAM>(state->font.get()), TRUE);
            if (state->drive != nullptr) {
                const char letter = *state->drive;
                const int radio = letter == 'A' ? IDC_DRIVE_A : letter == 'B' ? IDC_DRIVE_B : IDC_DRIVE_INTERNAL;
                CheckRadioButton(child, IDC_DRIVE_INTERNAL, IDC_DRIVE_B, radio);
            }
            return TRUE;
        }
        case WM_NOTIFY:
            if (reinterpret_cast<NMHDR*>(lParam)->code == CDN_SELCHANGE) ShowPreview(child);
            return 0;
        case WM_DESTROY:
            // However the dialog ends, the last drive chosen counts.
            if (state != nullptr && state->drive != nullptr) {
                if (IsDlgButtonChecked(child, IDC_DRIVE_INTERNAL) == BST_CHECKED)
                    *state->drive = 'M';
                else if (IsDlgButtonChecked(child, IDC_DRIVE_A) == BST_CHECKED)
                    *state->drive = 'A';
                else if (IsDlgButtonChecked(child, IDC_DRIVE_B) == BST_CHECKED)
                    *state->drive = 'B';
            }
            return 0;
        default: return 0;
    }
}

}  // namespace

std::optional<ConfigChoice> ChooseConfigFile(HWND owner, const std::string& folder, char* drive) {
    const bool withDrive = drive != nullptr;
    std::string filter = win::LoadText(text::kConfigFileFilter).substr(0, 200);
    for (char& c : filter) {
        if (c == '|') c = '\0';
    }
    const std::string title = win::LoadText(text::kSelectConfigFile);
    char path[MAX_PATH] = {};
    HookState state{.drive = drive};
    OPENFILENAMEA options{};
    options.lStructSize = sizeof options;
    options.hwndOwner = owner;
    options.hInstance = win::ThisModule();
    options.lpstrFilter = filter.c_str();
    options.lpstrFile = path;
    options.nMaxFile = sizeof path;
    options.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    options.lpstrTitle = title.c_str();
    options.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    options.lCustData = reinterpret_cast<LPARAM>(&state);
    options.lpfnHook = Hook;
    options.lpTemplateName = MAKEINTRESOURCEA(withDrive ? IDD_CONFIG_PREVIEW_WORKABOUT : IDD_CONFIG_PREVIEW);
    if (!GetOpenFileNameA(&options)) return std::nullopt;
    return ConfigChoice{.path = path, .drive = drive != nullptr ? *drive : 'M'};
}

}  // namespace qarv::local
