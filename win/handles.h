// An owner for each kind of system handle.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <tuple>
#include <type_traits>

namespace qarv::win {

template <auto Release>
struct Releaser {
    template <typename Handle>
    void operator()(Handle handle) const {
        Release(handle);
    }
};

template <typename Handle, auto Release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Release>>;

using OwnedHandle = Owned<HANDLE, CloseHandle>;
using OwnedGlobal = Owned<HGLOBAL, GlobalFree>;
using OwnedModule = Owned<HMODULE, FreeLibrary>;
using OwnedIcon = Owned<HICON, DestroyIcon>;
using OwnedMenu = Owned<HMENU, DestroyMenu>;
using OwnedImageList = Owned<HIMAGELIST, ImageList_Destroy>;
using OwnedDc = Owned<HDC, DeleteDC>;
using OwnedBitmap = Owned<HBITMAP, DeleteObject>;

// The system has taken the handle (the clipboard, a medium, a window): it is no longer the owner's to release.
template <typename Handle, typename Releaser>
void HandedOver(std::unique_ptr<Handle, Releaser>& owner) {
    std::ignore = owner.release();
}
using OwnedBrush = Owned<HBRUSH, DeleteObject>;
using OwnedFont = Owned<HFONT, DeleteObject>;
using OwnedPen = Owned<HPEN, DeleteObject>;

// CreateFile reports failure with a value of its own; an owner reports it by being empty.
[[nodiscard]] inline OwnedHandle OwnFile(HANDLE file) {
    return OwnedHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// A base for what the system knows by its address.
class Pinned {
public:
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

protected:
    Pinned() = default;
    ~Pinned() = default;
};

}  // namespace qarv::win
