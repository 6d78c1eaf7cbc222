#include "win/controls.h"

#include "win/module.h"

namespace qarv::win {

std::optional<int> Control::AsIndex(LRESULT answer) {
    const int index = static_cast<int>(answer);
    return index < 0 ? std::nullopt : std::optional(index);
}

bool Animation::Open(int id) const {
    return Send(ACM_OPENA, ThisModule(), MAKEINTRESOURCEA(id)) != 0;
}

void TabControl::Add(std::string text, int image) const {
    const TCITEMA item{.mask = TCIF_TEXT | TCIF_IMAGE, .pszText = text.data(), .iImage = image};
    Send(TCM_INSERTITEMA, Send(TCM_GETITEMCOUNT), &item);
}

RECT TabControl::PageBounds() const {
    RECT bounds = Bounds();
    Send(TCM_ADJUSTRECT, FALSE, &bounds);
    return bounds;
}

}  // namespace qarv::win
