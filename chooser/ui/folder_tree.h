// The tree of the machine's drives and folders. A folder is read when it is expanded, and again after each collapse.
#pragma once

#include <map>

#include "win/message_target.h"
#include "win/tree_view.h"

namespace qarv::chooser {

class FolderTree : win::Pinned {
public:
    // Paths end in a backslash only at the root of a drive.
    FolderTree(win::MessageTarget& dialog, int id, std::function<void(const std::string& path)> onSelected);

    void ShowDrives();

    // What follows the path's last backslash is ignored. False when there is no such folder.
    bool Select(const std::string& path);

private:
    void AddDriveItem(const std::string& root);
    void AddPlaceholder(HTREEITEM parent) const;
    void RemoveChildren(HTREEITEM parent);

    // False when there is nothing to show.
    bool OnExpanding(HTREEITEM item);
    void OnCollapsed(HTREEITEM item);

    [[nodiscard]] HTREEITEM FindChild(HTREEITEM parent, const std::string& path) const;
    [[nodiscard]] win::TreeView Tree() const { return dialog_.Item<win::TreeView>(id_); }

    win::MessageTarget& dialog_;
    int id_;
    win::OwnedImageList images_;
    std::map<HTREEITEM, std::string> paths_;  // Placeholders have none.
};

}  // namespace qarv::chooser
