// The file dialog in which a configuration file is chosen, with a preview of its description below the list; the
// Workabout's adds the drive that receives the file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace qarv::local {

struct ConfigChoice {
    std::string path;
    char drive = 'M';  // 'M' the handheld's own drive, 'A' or 'B' a card.
};

// None when the user cancels. With a drive, the dialog offers the Workabout's drives, starting on that one, and
// leaves there the drive chosen last, even after Cancel.
[[nodiscard]] std::optional<ConfigChoice> ChooseConfigFile(HWND owner, const std::string& folder,
                                                           char* drive = nullptr);

}  // namespace qarv::local
