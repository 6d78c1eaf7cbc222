// What the cable pages ask of the comms handler, and how their lists map to numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarv::local {

// One post of the command message.
struct CommandPost {
    std::uint32_t command = 0;
    std::uint32_t param = 0;

    bool operator==(const CommandPost&) const = default;
};

// The Logger page's baud list: 0 1200, 1 4800, 2 9600; any other index counts as 1200.
[[nodiscard]] int LoggerBaudOfChoice(int choice);

// The two posts that set the link up before a Logger command: the fast download switch and the baud rate.
[[nodiscard]] std::vector<CommandPost> LinkSetupPosts(int baudChoice, bool switchTo9600);

// The whole Logger command: link set-up, then the command with the main window.
[[nodiscard]] std::vector<CommandPost> LoggerCommandPosts(int baudChoice, bool switchTo9600, std::uint32_t command,
                                                          std::uint32_t mainWindow);

// The download limit's list: "1 day" to "60 days".
inline constexpr std::array<int, 10> kLimitDays = {1, 2, 3, 4, 5, 10, 15, 20, 30, 60};
[[nodiscard]] std::optional<int> LimitIndexOfDays(int days);

// The Psion II page's lists.
inline constexpr std::array<int, 4> kPsionBauds = {1200, 2400, 4800, 9600};
[[nodiscard]] int PsionBaudOfIndex(int index);  // 9600 for any index beyond the list.
[[nodiscard]] int PsionBaudIndexOf(int baud);   // 9600's for any other rate.

// "COM12" from "Comms Port (COM12)"; "COM1" when the text names no port.
[[nodiscard]] std::string PortNameOfEntry(const std::string& entry);

// The main dialog's title for an access level: the string's number, or 0 for an empty title.
[[nodiscard]] int TitleOfAccessLevel(std::uint32_t level);

// The route page that a letter selects: 0 Logger, 1 Workabout, 2 Psion II.
[[nodiscard]] std::optional<int> RouteOfLetter(char letter);

}  // namespace qarv::local
