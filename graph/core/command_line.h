// What Graph's command line asks for, and what it makes of file names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/formats/dates.h"

namespace qarv::graph {

inline constexpr const char* kGraphExtension = ".qvg";

struct StartupOptions {
    std::vector<std::string> files;  // Each a file name or a sum line.
    std::optional<DateTime> start;   // These two stay in force for the whole run.
    std::optional<DateTime> end;
    bool copyRange = false;
    bool minimise = false;
    bool inferFlow = false;
};

struct CommandLine {
    StartupOptions options;
    std::string graphPath;  // A graph document to open instead.
    char invalidSwitch = 0;
};

// "[/c] [/m] [/i] [/s:hh:mm:ss,dd/mm/yyyy] [/e:hh:mm:ss,dd/mm/yyyy] file|file...", or the path of a graph document.
[[nodiscard]] CommandLine ParseCommandLine(std::string_view text);

// The arguments that make the program Values show a line from that time.
[[nodiscard]] std::string ValuesArguments(const DateTime& start, const std::string& path);

// A sum that stands in the place of a file name.
[[nodiscard]] bool IsSumLine(std::string_view name);

[[nodiscard]] bool IsDataFileName(std::string_view name);

// A bare name is in the data folder.
[[nodiscard]] std::string InDataFolder(const std::string& name, const std::string& dataFolder);

// The graph document that belongs to a data file, in capitals; none for a sum line or a temporary copy.
[[nodiscard]] std::optional<std::string> GraphPathFor(const std::string& name, const std::string& dataFolder);

}  // namespace qarv::graph
