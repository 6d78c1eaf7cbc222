// The properties of an annotation: its text, and its time or its level.
#pragma once

#include <windows.h>

#include "graph/core/graph_doc.h"

namespace qarv::graph {

// False, with nothing changed, when the user cancels.
[[nodiscard]] bool EditAnnotation(HWND owner, const CGraphDoc& doc, CAnnotation& annotation);

}  // namespace qarv::graph
