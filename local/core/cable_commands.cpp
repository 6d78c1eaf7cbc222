#include "local/core/cable_commands.h"

#include <algorithm>

#include "common/formats/commands.h"

namespace qarv::local {

int LoggerBaudOfChoice(int choice) {
    switch (choice) {
        case 1: return 4800;
        case 2: return 9600;
        default: return 1200;
    }
}

std::vector<CommandPost> LinkSetupPosts(int baudChoice, bool switchTo9600) {
    // The switch to 9600 baud applies only to a link that starts at 1200.
    const bool fast = switchTo9600 && baudChoice == 0;
    return {{static_cast<std::uint32_t>(Command::FastDownload), fast ? 1u : 0u},
            {static_cast<std::uint32_t>(Command::SetBaud), static_cast<std::uint32_t>(LoggerBaudOfChoice(baudChoice))}};
}

std::vector<CommandPost> LoggerCommandPosts(int baudChoice, bool switchTo9600, std::uint32_t command,
                                            std::uint32_t mainWindow) {
    auto posts = LinkSetupPosts(baudChoice, switchTo9600);
    posts.push_back({command, mainWindow});
    return posts;
}

std::optional<int> LimitIndexOfDays(int days) {
    const auto found = std::ranges::find(kLimitDays, days);
    if (found == kLimitDays.end()) return std::nullopt;
    return static_cast<int>(found - kLimitDays.begin());
}

int PsionBaudOfIndex(int index) {
    return index >= 0 && index < 3 ? kPsionBauds[static_cast<std::size_t>(index)] : 9600;
}

int PsionBaudIndexOf(int baud) {
    const auto found = std::ranges::find(kPsionBauds, baud);
    return found == kPsionBauds.end() ? 3 : static_cast<int>(found - kPsionBauds.begin());
}

std::string PortNameOfEntry(const std::string& entry) {
    const auto from = entry.find("COM");
    if (from == std::string::npos) return "COM1";
    const auto to = entry.find(')', from);
    return entry.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

int TitleOfAccessLevel(std::uint32_t level) {
    switch (level) {
        case 0x6A08C93B: return 113;
        case 0x9B3C41A7: return 114;
        case 0x37E1B84C: return 115;
        default: return 0;
    }
}

std::optional<int> RouteOfLetter(char letter) {
    switch (letter) {
        case 'L': return 0;
        case 'W': return 1;
        case 'T': return 2;
        default: return std::nullopt;
    }
}

}  // namespace qarv::local
