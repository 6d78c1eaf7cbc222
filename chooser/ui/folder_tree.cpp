#include "chooser/ui/folder_tree.h"

#include "chooser/res/resource.h"
#include "common/base/path.h"
#include "win/disk.h"
#include "win/gdi.h"
#include "win/module.h"

namespace qarv::chooser {
namespace {

enum Image { kFixedDrive, kRemovableDrive, kCdDrive, kFolder, kSelectedFolder, kNetworkDrive };

constexpr int kImageWidth = 16;
constexpr std::size_t kRootLength = 3;

std::optional<Image> ImageOfDrive(const std::string& root) {
    switch (GetDriveTypeA(root.c_str())) {
        case DRIVE_FIXED:
        case DRIVE_RAMDISK: return kFixedDrive;
        case DRIVE_REMOVABLE: return kRemovableDrive;
        case DRIVE_CDROM: return kCdDrive;
        case DRIVE_REMOTE: return kNetworkDrive;
        default: return std::nullopt;
    }
}

// Stops at the first one, where a listing would read a folder of thousands to its end.
bool HasSubfolder(const std::string& path) {
    WIN32_FIND_DATAA entry{};
    const HANDLE first = FindFirstFileA(JoinPath(path, "*.*").c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) return false;
    const win::Owned<HANDLE, FindClose> search(first);
    do {
        const std::string_view name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != "." && name != "..") return true;
    } while (FindNextFileA(search.get(), &entry));
    return false;
}

}  // namespace

FolderTree::FolderTree(win::MessageTarget& dialog, int id, std::function<void(const std::string&)> onSelected)
    : dialog_(dialog), id_(id), images_(win::LoadImageList(IDB_FOLDERS, kImageWidth)) {
    dialog.OnNotify<NMTREEVIEWA>(id, TVN_ITEMEXPANDINGA, [this](const NMTREEVIEWA& notice) {
        const bool refused = notice.action == TVE_EXPAND && !OnExpanding(notice.itemNew.hItem);
        return LRESULT{refused};
    });
    dialog.OnNotify<NMTREEVIEWA>(id, TVN_ITEMEXPANDEDA, [this](const NMTREEVIEWA& notice) {
        if (notice.action == TVE_COLLAPSE) OnCollapsed(notice.itemNew.hItem);
    });
    dialog.OnNotify<NMTREEVIEWA>(id, TVN_SELCHANGEDA,
                                 [this, onSelected = std::move(onSelected)](const NMTREEVIEWA& notice) {
                                     if (paths_.contains(notice.itemNew.hItem))
                                         onSelected(paths_.at(notice.itemNew.hItem));
                                 });
}

void FolderTree::ShowDrives() {
    Tree().SetImages(images_.get());
    DWORD drives = GetLogicalDrives();
    for (char letter = 'A'; drives != 0; ++letter, drives >>= 1) {
        if ((drives & 1) != 0) AddDriveItem({letter, ':', '\\'});
    }
}

bool FolderTree::Select(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    std::vector<std::string> names = Split(path.substr(std::min(kRootLength, path.size())), "\\");
    names.pop_back();

    HTREEITEM item = FindChild(nullptr, {path[0], ':', '\\'});
    for (auto name = names.begin(); item != nullptr; ++name) {
        Tree().Expand(item);
        if (name == names.end()) break;
        item = FindChild(item, JoinPath(paths_.at(item), *name));
    }
    if (item != nullptr) Tree().Select(item);
    return item != nullptr;
}

void FolderTree::AddDriveItem(const std::string& root) {
    const auto image = ImageOfDrive(root);
    if (!image) return;
    const HTREEITEM item = Tree().Add(nullptr, {root, *image});
    paths_[item] = root;

    // A drive that may have no disk is not touched until the user asks.
    if (*image == kRemovableDrive || *image == kCdDrive || HasSubfolder(root)) AddPlaceholder(item);
}

void FolderTree::AddPlaceholder(HTREEITEM parent) const {
    Tree().Add(parent, {"", kFolder});
}

void FolderTree::RemoveChildren(HTREEITEM parent) {
    for (const HTREEITEM child : Tree().ChildrenOf(parent)) {
        RemoveChildren(child);
        paths_.erase(child);
        Tree().Remove(child);
    }
}

bool FolderTree::OnExpanding(HTREEITEM item) {
    const win::WaitCursor waiting;
    const std::string path = paths_.at(item);
    RemoveChildren(item);
    win::Disk disk;
    for (const FileInfo& entry : disk.List(path, "*.*")) {
        if (!entry.isFolder) continue;
        const HTREEITEM child = Tree().Add(item, {entry.name, kFolder, kSelectedFolder});
        paths_[child] = JoinPath(path, entry.name);
        if (HasSubfolder(paths_[child])) AddPlaceholder(child);
    }
    if (!Tree().ChildrenOf(item).empty()) return true;

    // It can be tried again once there is a disk in the drive.
    if (path.size() == kRootLength && !disk.Exists(path)) AddPlaceholder(item);
    return false;
}

void FolderTree::OnCollapsed(HTREEITEM item) {
    RemoveChildren(item);
    const std::string& path = paths_.at(item);
    if (path.size() == kRootLength || HasSubfolder(path)) AddPlaceholder(item);
}

HTREEITEM FolderTree::FindChild(HTREEITEM parent, const std::string& path) const {
    for (const HTREEITEM child : Tree().ChildrenOf(parent)) {
        if (paths_.contains(child) && lstrcmpiA(paths_.at(child).c_str(), path.c_str()) == 0) return child;
    }
    return nullptr;
}

}  // namespace qarv::chooser
