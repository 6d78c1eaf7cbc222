#include "appbar/core/install_log.h"

#include "common/base/text.h"

namespace qarv::appbar {

std::vector<std::string> InstallLogLines(std::string_view log) {
    constexpr char kEndOfFileMark = 26;
    std::vector<std::string> all = Split(ReplaceAll(log, "\r\n", "\n"), "\n");
    if (all.back().empty()) all.pop_back();

    std::vector<std::string> lines;
    for (std::string& line : all) {
        if (lines.empty() || !line.starts_with(kEndOfFileMark)) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qarv::appbar
