// What the editor's windows share for the whole run.
#pragma once

#include "common/base/path.h"
#include "common/suite/data_library_binding.h"
#include "win/message_box.h"

namespace qarv::sumeditor {

// The title of the library's messages about an operand.
inline constexpr char kOperandCaption[] = "Graph";

struct Workspace {
    suite::DataLibraryBinding library;
    std::string dataFolder;  // Where the chooser starts.
};

// A message box under the program's name.
inline int Tell(HWND owner, int textId, UINT style = MB_OK | MB_ICONWARNING) {
    return win::ShowMessage(owner, win::LoadText(textId), StemOf(win::ProgramPath()), style);
}

}  // namespace qarv::sumeditor
