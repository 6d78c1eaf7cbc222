#include "transfer/core/command_line.h"

#include "common/base/text.h"

namespace qarv::transfer {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        const bool isSwitch = !argument.empty() && (argument[0] == '/' || argument[0] == '-');
        if (isSwitch && EqualNoCase(std::string_view(argument).substr(1), "server")) {
            line.server = true;
        } else if (!isSwitch && line.server && line.serverPort.empty() && StartsWithNoCase(argument, "COM")) {
            line.serverPort = argument;
        }
    }
    return line;
}

}  // namespace qarv::transfer
