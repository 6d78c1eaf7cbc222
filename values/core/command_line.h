// What Values is started with: an optional start time, then a data file or a sum line.
#pragma once

#include <optional>
#include <string>

#include "common/formats/dates.h"

namespace qarv::values {

struct CommandLine {
    std::optional<DateTime> start;
    std::string name;        // Passed to the library as it stands; empty to ask the user.
    char invalidOption = 0;  // A letter that is no option, or an /S whose time is impossible.
};

// "/S:10:00:00,01/04/1996 C:\DATA\0017_03.DAT", a quoted path, a sum line, or nothing.
[[nodiscard]] CommandLine ParseCommandLine(std::string_view text);

}  // namespace qarv::values
