// The system's dialogs for choosing a file or a folder. Each gives none when the user cancels.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace qarv::win {

struct FileDialogOptions {
    std::string title;   // Empty for the system's own.
    std::string filter;  // "Data files|*.dat|All files|*.*"
    std::string folder;
    std::string fileName;
    std::string defaultExtension;  // Without its point.
};

[[nodiscard]] std::optional<std::string> AskFileToOpen(HWND owner, const FileDialogOptions& options);

// A text about the selected file, shown below the Open dialog's list in a control of a child dialog template of
// this module. The text is empty while nothing is selected.
struct FilePreview {
    int templateId = 0;
    int textId = 0;
    std::function<std::string(const std::string& path)> text;
};

// The Open dialog with a preview, resizable; the typed name is not checked.
[[nodiscard]] std::optional<std::string> AskFileToOpen(HWND owner, const FileDialogOptions& options,
                                                       const FilePreview& preview);

// The Open dialog that also takes the name of a file that does not exist, in a folder that does.
[[nodiscard]] std::optional<std::string> AskFileName(HWND owner, const FileDialogOptions& options);

// Asks before it lets the user choose a file that exists.
[[nodiscard]] std::optional<std::string> AskFileToSave(HWND owner, const FileDialogOptions& options);

[[nodiscard]] std::optional<std::string> AskFolder(HWND owner, const std::string& prompt, const std::string& start);

}  // namespace qarv::win
