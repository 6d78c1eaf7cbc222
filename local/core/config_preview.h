// The preview of a logger configuration file in the file chooser: its description lines, and for a ".cfg" file its
// version line on top; for a ".k4c" file its first line (its own name) on top.
#pragma once

#include <string>

#include "common/base/bytes.h"

namespace qarv::local {

// In the file's own characters, lines ended by CR LF.
[[nodiscard]] std::string ConfigPreview(ByteView file, bool isCfg);

// Whether the path's last three characters are "CFG", in any case.
[[nodiscard]] bool IsCfgPath(const std::string& path);

}  // namespace qarv::local
