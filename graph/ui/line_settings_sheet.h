// Line, Settings: the sheet with the pages that suit one row of one line.
#pragma once

#include <windows.h>

#include "graph/core/line_settings.h"

namespace qarv::graph {

// None when the user cancels.
[[nodiscard]] std::optional<LineSettings> AskLineSettings(HWND owner, const CGraphDoc& doc, const ListRow& row);

}  // namespace qarv::graph
