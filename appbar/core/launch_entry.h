// The lines of APPBAR.INI, each of which describes a button:
//
//     button3=tooltip,icon file,icon index,activate flag,command line
#pragma once

#include <optional>
#include <string>

namespace qarv::appbar {

struct LaunchEntry {
    std::string tooltip;
    std::string iconFile;
    int iconIndex = 0;
    bool activatesRunningCopy = false;
    std::string program;
    std::string parameters;

    bool operator==(const LaunchEntry&) const = default;
};

// The number in a key, which is the button's place on the bar.
[[nodiscard]] std::optional<int> ButtonNumber(std::string_view key);

// Files that are named without a folder lie in the bar's.
[[nodiscard]] std::optional<LaunchEntry> ParseLaunchEntry(std::string_view value, std::string_view barFolder);

}  // namespace qarv::appbar
