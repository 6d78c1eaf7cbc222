// Which tables of an image on the clipboard go to which panel windows of the image being edited.
#pragma once

#include <optional>
#include <vector>

#include "common/formats/logger_image.h"

namespace qarv::config {

// A panel window, by the kind and number of its table as the image holds them.
struct PanelTable {
    int kind = 0;
    int number = 0;
};

// One paste: the selected source table, by its number, into the window at that place in the window list.
struct PasteStep {
    int sourceNumber = 0;
    int targetNumber = 0;
    std::size_t window = 0;
};

// Tables of the other family mean nothing to this logger.
[[nodiscard]] bool CanPasteInto(const LoggerImage& target, const LoggerImage& clipboard);

// The n-th selected table of a kind goes to the n-th window of that kind; a table without one is left out.
[[nodiscard]] std::vector<PasteStep> PlanPaste(const std::vector<PanelTable>& selected,
                                               const std::vector<PanelTable>& windows);

// The clipboard's table with that number, if it is of the kind that the panel edits.
[[nodiscard]] const LoggerTable* FindPasteSource(const LoggerImage& clipboard, int sourceNumber, int kind);

}  // namespace qarv::config
