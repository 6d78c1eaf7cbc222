// The program's command line: "/server" or "-server", in any case, then an optional port such as COM2.
#pragma once

#include <string>
#include <vector>

namespace qarv::transfer {

struct CommandLine {
    bool server = false;
    std::string serverPort;  // Only a word after the switch that begins with "COM".
};

[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace qarv::transfer
