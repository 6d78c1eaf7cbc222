// A PostScript printer on the port FILE:, so that a journey can read what a program printed.
#pragma once

#include <string>

namespace qarv::rig {

// Installs the printer and makes it the default one.
void InstallFilePrinter(const std::string& name);

// The text of a PostScript file in the folder that is C:\, page by page, as the host's tools read it.
[[nodiscard]] std::string PrintedText(const std::string& fileName);

}  // namespace qarv::rig
