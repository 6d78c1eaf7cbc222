#include "configeditor/core/panel_places.h"

#include <gmock/gmock.h>

namespace qarv::config {
namespace {

using testing::ElementsAre;

// A client area 600 pixels high that keeps 150 at its foot: a window may go below one that ends at row 450 or higher.
constexpr int kClientHeight = 600;
constexpr int kRoomAtFoot = 150;

TEST(PlacePanels, EachGoesBelowTheOneBeforeUntilThatEndsInTheRoomAtTheFoot) {
    struct Case {
        const char* what;
        std::vector<PanelSize> sizes;
        std::vector<PanelPlace> places;
    };
    const Case cases[] = {
        {"ending on row 450 is not lower than the room's edge",
         {{100, 200}, {120, 250}, {80, 50}},
         {{0, 0}, {0, 200}, {0, 450}}},
        {"ending on row 451 is", {{100, 200}, {120, 251}, {80, 50}}, {{0, 0}, {0, 200}, {120, 0}}},
        {"a new column starts at the top, right of the window before",
         {{100, 500}, {120, 100}, {80, 100}},
         {{0, 0}, {100, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacePanels(c.sizes, kClientHeight, kRoomAtFoot, false), c.places) << c.what;
    }
    EXPECT_THAT(PlacePanels({{100, 200}, {120, 250}}, kClientHeight, kRoomAtFoot, true),
                ElementsAre(PanelPlace{}, PanelPlace{}))
        << "a narrow desktop keeps them all in the corner";
}

}  // namespace
}  // namespace qarv::config
