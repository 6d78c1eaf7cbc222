// Asks the user for data files, through the chooser's automation object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarv::suite {

// How clients find the object and its one method.
inline constexpr char kChooserProgId[] = "Qvcommon32.Application";
inline constexpr char kChooserMethod[] = "SelectDataFileDialog";
inline constexpr LONG kChooserMethodId = 1;

// Values of the method's first and last parameter.
inline constexpr std::int16_t kChooserLastTab = -1;
inline constexpr std::int16_t kChooserSeveralFiles = 1;

struct ChooserRequest {
    HWND owner = nullptr;
    std::string folder;  // Empty for the one that was shown last.
    std::string file;    // To propose.
    bool severalFiles = false;
};

// The full paths chosen: no paths after Cancel or when there is no chooser, and none when the call itself failed. It
// waits for as long as the user takes.
[[nodiscard]] std::optional<std::vector<std::string>> SelectDataFiles(const ChooserRequest& request);

}  // namespace qarv::suite
