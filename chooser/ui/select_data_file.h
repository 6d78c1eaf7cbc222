// The automation method: one run of the dialog, with what is remembered from run to run.
#pragma once

#include <windows.h>

#include <string>

namespace qarv::chooser {

// The chosen paths, separated by CR LF; empty after Cancel.
[[nodiscard]] std::string SelectDataFileDialog(int tab, const std::string& folder, const std::string& file, HWND parent,
                                               int mode);

}  // namespace qarv::chooser
