// The clipboard, and the global memory blocks in which data travels to it.
#pragma once

#include <optional>
#include <vector>

#include "common/base/bytes.h"
#include "win/handles.h"

namespace qarv::win {

[[nodiscard]] OwnedGlobal ToGlobal(ByteView bytes);

// The block may be longer than what was put in it.
[[nodiscard]] Bytes FromGlobal(HGLOBAL block);

// The number of a format that is known by name.
[[nodiscard]] inline UINT ClipboardFormat(const char* name) {
    return RegisterClipboardFormatA(name);
}

struct ClipboardItem {
    UINT format;
    Bytes bytes;  // A text includes its NUL.
};

// Replaces what the clipboard holds.
[[nodiscard]] bool CopyToClipboard(HWND owner, const std::vector<ClipboardItem>& items);
// The same for a Copy command, which the user repeats when a paste finds nothing new: a clipboard that another program
// holds at that moment keeps what it had.
void CopyToClipboardIfFree(HWND owner, const std::vector<ClipboardItem>& items);

[[nodiscard]] std::optional<Bytes> ReadClipboard(HWND owner, UINT format);

[[nodiscard]] inline bool ClipboardHas(UINT format) {
    return IsClipboardFormatAvailable(format) != FALSE;
}

}  // namespace qarv::win
