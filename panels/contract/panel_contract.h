// What the configuration editor and its panel libraries agree on: the blocks that it passes them and the commands that
// travel between them in the suite's command message.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/formats/logger_image.h"

namespace qarv::panels {

enum class PanelCommand : std::uint32_t {
    Missing = 0,             // Host to all: a panel library is missing. Frame bits | (256 + kind) << 16.
    Paste = 500,             // Host to a panel: take a table from the clipboard's image. A PanelPasteBlock.
    StrategyName = 501,      // Host to a panel: a new moveable block with the name of its table's kind, or 0.
    TableName = 502,         // Host to a panel: the same with the name of its table.
    DataTableChanged = 503,  // A data table panel to its siblings: data table 2 has a new range.
    TimeBaseChanged = 513,   // Global settings to all, which the host passes on to each panel.
};

// The MDI creation parameter of a panel window. The panel copies what it needs while it is created.
struct PanelCreateBlock {
    LoggerImage* image = nullptr;  // The host's, edited in place; tables never change their size.
    std::uint8_t table = 0;        // Its number; for a VSK channel window the channel.
    std::int32_t remote = 0;
    std::int32_t fresh = 1;  // Every load counts as fresh from the logger.
    std::int32_t loggerRunning = 0;
};

// The clipboard's copy of an image and the number of the table that the user chose in it.
struct PanelPasteBlock {
    HGLOBAL clipboardImage = nullptr;  // Owned by the clipboard.
    std::uint8_t sourceTable = 0;
};

inline constexpr char kEditorClipboardFormat[] = "Tunebench Clipboard Format";
inline constexpr int kMissingPanelBase = 256;

}  // namespace qarv::panels
