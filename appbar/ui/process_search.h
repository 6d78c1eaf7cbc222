// Finds a running copy of a program.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace qarv::appbar {

// The id of the last process that runs that file. For a 16-bit program it is that of its virtual DOS machine.
[[nodiscard]] std::optional<DWORD> FindProcessRunning(const std::string& path);

}  // namespace qarv::appbar
