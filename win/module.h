// The program or DLL that this code is linked into: where it lies, and its resources.
#pragma once

#include <string>

#include "common/base/text.h"
#include "win/handles.h"

namespace qarv::win {

[[nodiscard]] HINSTANCE ThisModule();

// Folders end in a backslash. In a DLL, the module is the DLL and the program is whoever loaded it.
[[nodiscard]] std::string ModuleFolder();
[[nodiscard]] std::string ProgramPath();
[[nodiscard]] std::string ProgramFolder();

// A text of the string table; empty when there is none.
[[nodiscard]] std::string LoadText(int id);

template <typename... Args>
[[nodiscard]] std::string FormatText(int id, const Args&... arguments) {
    return Sprintf(LoadText(id), arguments...);
}

enum class IconSize { Small, Large };

[[nodiscard]] OwnedIcon LoadIconResource(int id, IconSize size);
[[nodiscard]] OwnedBitmap LoadBitmapResource(int id);
[[nodiscard]] OwnedMenu LoadMenuResource(int id);

// Cuts a bitmap into pictures of that width at 96 DPI, keeping their transparency, and scales them for this screen.
[[nodiscard]] OwnedImageList LoadImageList(int bitmapId, int width);

// Sets the pointer to a DLL's export of that name; false when there is none.
template <typename Function>
[[nodiscard]] bool BindExport(HMODULE library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
    return function != nullptr;
}

}  // namespace qarv::win
