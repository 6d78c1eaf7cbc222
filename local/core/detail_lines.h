// How an entry's detail log is shown: one row a line, each with the image of its kind, and the command line that
// opens a saved data file in Graph. Also the orders in which the lists sort their entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "local/core/entries.h"
#include "local/core/texts.h"

namespace qarv::local {

// The lines of a log whose lines end in CR LF; a last line without one counts too.
[[nodiscard]] std::vector<std::string> SplitDetails(const std::string& details);

[[nodiscard]] EntryImage DetailImage(const TextSource& texts, const std::string& line);

// Whether the line names a saved data file, so that View can open it.
[[nodiscard]] bool IsSavedFileLine(const TextSource& texts, const std::string& line);

// Whether More Details may open the entry's log: only once it has its final text.
[[nodiscard]] bool HasFinalText(const TextSource& texts, const std::string& statusText);

// Graph's command line for a saved-file line: the quoted program, then the file. A bare file name gets the data folder
// in front. None when the line names no file.
[[nodiscard]] std::optional<std::string> GraphCommandLine(const std::string& programFolder, const std::string& line,
                                                          const std::string& dataFolder);

// The orders of the lists: by id (key 0), site name (1), status text descending (2), ZKJ file name (10), drive (11).
// Negative when a comes first.
[[nodiscard]] int CompareEntries(const HandheldEntry& a, const HandheldEntry& b, int key);

}  // namespace qarv::local
