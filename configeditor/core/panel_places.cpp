#include "configeditor/core/panel_places.h"

namespace qarv::config {

std::vector<PanelPlace> PlacePanels(const std::vector<PanelSize>& sizes, int clientHeight, int roomAtFoot,
                                    bool narrowDesktop) {
    std::vector<PanelPlace> places;
    places.reserve(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (k == 0 || narrowDesktop) {
            places.push_back({});
            continue;
        }
        const PanelPlace& previous = places[k - 1];
        const int bottom = previous.y + sizes[k - 1].height;
        const bool endsLow = bottom > clientHeight - roomAtFoot;  // Screen rows count downwards.
        places.push_back(endsLow ? PanelPlace{previous.x + sizes[k - 1].width, 0} : PanelPlace{previous.x, bottom});
    }
    return places;
}

}  // namespace qarv::config
