// A view of a tree view control. A null item is "none", or as a parent the root.
#pragma once

#include "win/controls.h"

namespace qarv::win {

class TreeView : public Control {
public:
    using Control::Control;

    struct NewItem {
        std::string text;
        int image = 0;
        std::optional<int> selectedImage;
        LPARAM data = 0;
        bool expandable = false;  // Shows a plus before it has children.
    };

    void SetImages(HIMAGELIST images) const { Send(TVM_SETIMAGELIST, TVSIL_NORMAL, images); }

    HTREEITEM Add(HTREEITEM parent, NewItem item, HTREEITEM after = TVI_LAST) const;
    void Remove(HTREEITEM item) const { Send(TVM_DELETEITEM, 0, item); }
    void Clear() const { Remove(TVI_ROOT); }

    [[nodiscard]] LPARAM DataOf(HTREEITEM item) const;
    [[nodiscard]] HTREEITEM ParentOf(HTREEITEM item) const { return Next(TVGN_PARENT, item); }
    [[nodiscard]] std::vector<HTREEITEM> ChildrenOf(HTREEITEM item) const;

    [[nodiscard]] HTREEITEM Selection() const { return Next(TVGN_CARET, nullptr); }
    void Select(HTREEITEM item) const { Send(TVM_SELECTITEM, TVGN_CARET, item); }
    void Expand(HTREEITEM item) const { Send(TVM_EXPAND, TVE_EXPAND, item); }

private:
    [[nodiscard]] HTREEITEM Next(UINT relation, HTREEITEM item) const;
};

}  // namespace qarv::win
