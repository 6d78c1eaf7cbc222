// The log that an installer may have left beside the bar, which the about text quotes.
#pragma once

#include <string>
#include <vector>

namespace qarv::appbar {

// Its lines, without those that only mark the end of the file.
[[nodiscard]] std::vector<std::string> InstallLogLines(std::string_view log);

}  // namespace qarv::appbar
