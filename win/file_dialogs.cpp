#include "win/file_dialogs.h"

#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include "common/base/text.h"
#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::win {
namespace {

const char* OrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// The preview's hook: the selection's path, asked of the Open dialog, turned into the text.
UINT_PTR CALLBACK PreviewHook(HWND child, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto& request = *reinterpret_cast<const OPENFILENAMEA*>(lParam);
        SetWindowLongPtrA(child, GWLP_USERDATA, static_cast<LONG_PTR>(request.lCustData));
        return 0;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_SELCHANGE) return 0;
    const auto* preview = reinterpret_cast<const FilePreview*>(GetWindowLongPtrA(child, GWLP_USERDATA));
    if (preview == nullptr) return 0;
    std::string path(MAX_PATH + 1, '\0');
    const LRESULT length =
        SendMessageA(GetParent(child), CDM_GETFILEPATH, path.size(), reinterpret_cast<LPARAM>(path.data()));
    const std::string chosen = length > 0 ? std::string(UpToNul(path)) : std::string();
    const std::string text = chosen.empty() ? std::string() : preview->text(chosen);
    SetDlgItemTextA(child, preview->textId, text.c_str());
    return 0;
}

std::optional<std::string> AskFile(decltype(GetOpenFileNameA) ask, HWND owner, const FileDialogOptions& options,
                                   DWORD flags, const FilePreview* preview = nullptr) {
    const std::string filter = ReplaceAll(options.filter + "||", "|", {"\0", 1});
    std::string path = options.fileName;
    path.resize(path.size() + 4 * MAX_PATH);
    OPENFILENAMEA request{
        .lStructSize = sizeof request,
        .hwndOwner = owner,
        .lpstrFilter = options.filter.empty() ? nullptr : filter.c_str(),
        .lpstrFile = path.data(),
        .nMaxFile = static_cast<DWORD>(path.size()),
        .lpstrInitialDir = OrNull(options.folder),
        .lpstrTitle = OrNull(options.title),
        .Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
        .lpstrDefExt = OrNull(options.defaultExtension),
    };
    if (preview != nullptr) {
        request.hInstance = GetModuleHandleA(nullptr);
        request.lpTemplateName = MAKEINTRESOURCEA(preview->templateId);
        request.lpfnHook = PreviewHook;
        request.lCustData = reinterpret_cast<LPARAM>(preview);
        request.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLESIZING | OFN_NOVALIDATE;
    }
    if (ask(&request)) return std::string(UpToNul(path));

    // The dialog refuses to open on a proposed name that no file can have.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME || options.fileName.empty()) return std::nullopt;
    FileDialogOptions unnamed = options;
    unnamed.fileName.clear();
    return AskFile(ask, owner, unnamed, flags, preview);
}

int CALLBACK SelectStartFolder(HWND dialog, UINT event, LPARAM, LPARAM folder) {
    if (event == BFFM_INITIALIZED && folder != 0) WindowRef(dialog).Send(BFFM_SETSELECTIONA, TRUE, folder);
    return 0;
}

}  // namespace

std::optional<std::string> AskFileToOpen(HWND owner, const FileDialogOptions& options) {
    return AskFile(GetOpenFileNameA, owner, options, OFN_FILEMUSTEXIST);
}

std::optional<std::string> AskFileToOpen(HWND owner, const FileDialogOptions& options, const FilePreview& preview) {
    return AskFile(GetOpenFileNameA, owner, options, OFN_FILEMUSTEXIST, &preview);
}

std::optional<std::string> AskFileName(HWND owner, const FileDialogOptions& options) {
    return AskFile(GetOpenFileNameA, owner, options, 0);
}

std::optional<std::string> AskFileToSave(HWND owner, const FileDialogOptions& options) {
    return AskFile(GetSaveFileNameA, owner, options, OFN_OVERWRITEPROMPT);
}

std::optional<std::string> AskFolder(HWND owner, const std::string& prompt, const std::string& start) {
    BROWSEINFOA request{
        .hwndOwner = owner,
        .lpszTitle = prompt.c_str(),
        .ulFlags = BIF_RETURNONLYFSDIRS,
        .lpfn = SelectStartFolder,
        .lParam = reinterpret_cast<LPARAM>(OrNull(start)),
    };
    const std::unique_ptr<ITEMIDLIST, Releaser<CoTaskMemFree>> choice(SHBrowseForFolderA(&request));
    std::string path(MAX_PATH, '\0');
    if (!choice || !SHGetPathFromIDListA(choice.get(), path.data())) return std::nullopt;
    return std::string(UpToNul(path));
}

}  // namespace qarv::win
