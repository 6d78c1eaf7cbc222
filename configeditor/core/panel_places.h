// Where the panel windows of a load go in the editor's client area.
#pragma once

#include <vector>

namespace qarv::config {

struct PanelSize {
    int width = 0;
    int height = 0;
};

struct PanelPlace {
    int x = 0;
    int y = 0;

    bool operator==(const PanelPlace&) const = default;
};

// Each window goes below the one before it, unless that one ends lower than the room kept at the foot of the client
// area; then it starts a new column at the top, right of the one before. On a narrow desktop they all stay in the
// corner.
[[nodiscard]] std::vector<PanelPlace> PlacePanels(const std::vector<PanelSize>& sizes, int clientHeight, int roomAtFoot,
                                                  bool narrowDesktop);

}  // namespace qarv::config
