// Dragging data with the left mouse button, and taking what is dropped. OLE must be running.
#pragma once

#include "win/data_object.h"
#include "win/message_target.h"

namespace qarv::win {

// Returns the effect of the drop: DROPEFFECT_NONE when there was none.
DWORD DragData(IDataObject& data, DWORD allowedEffects);

// Follows the mouse while its left button is down. True once it leaves that part of the screen.
[[nodiscard]] bool IsDraggedOutOf(HWND window, const RECT& onScreen);

// Makes a window take copies of what it accepts, until it is destroyed. A control needs a Subclass for this.
void AcceptDrops(MessageTarget& window, std::function<bool(IDataObject&)> accepts,
                 std::function<void(IDataObject&)> take);

}  // namespace qarv::win
