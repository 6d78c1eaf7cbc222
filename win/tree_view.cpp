#include "win/tree_view.h"

namespace qarv::win {

HTREEITEM TreeView::Add(HTREEITEM parent, NewItem item, HTREEITEM after) const {
    TVINSERTSTRUCTA insertion{.hParent = parent, .hInsertAfter = after};
    insertion.item = {
        .mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | (item.expandable ? TVIF_CHILDREN : 0U),
        .pszText = item.text.data(),
        .iImage = item.image,
        .iSelectedImage = item.selectedImage.value_or(item.image),
        .cChildren = 1,
        .lParam = item.data,
    };
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, &insertion));
}

LPARAM TreeView::DataOf(HTREEITEM item) const {
    TVITEMA details{.mask = TVIF_PARAM, .hItem = item};
    Send(TVM_GETITEMA, 0, &details);
    return details.lParam;
}

std::vector<HTREEITEM> TreeView::ChildrenOf(HTREEITEM item) const {
    std::vector<HTREEITEM> children;
    HTREEITEM child = Next(item != nullptr ? TVGN_CHILD : TVGN_ROOT, item);
    for (; child != nullptr; child = Next(TVGN_NEXT, child)) children.push_back(child);
    return children;
}

HTREEITEM TreeView::Next(UINT relation, HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, relation, item));
}

}  // namespace qarv::win
