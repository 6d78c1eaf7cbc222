#include "win/module.h"

#include <cstdlib>
#include <utility>

#include "common/base/path.h"
#include "win/picture_strip.h"
#include "win/screen.h"
#include "win/unicode.h"

// The linker puts this at the start of every module, under this name.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace qarv::win {
namespace {

std::string PathOf(HMODULE module) {
    // A growing buffer, so that a program in a deep folder still finds its own folder and the libraries beside it.
    for (std::string path(MAX_PATH, '\0');; path.resize(path.size() * 2)) {
        const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return path.substr(0, length);
    }
}

}  // namespace

HINSTANCE ThisModule() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::string ModuleFolder() {
    return FolderOf(PathOf(ThisModule()));
}

std::string ProgramPath() {
    return PathOf(nullptr);
}

std::string ProgramFolder() {
    return FolderOf(ProgramPath());
}

std::string LoadText(int id) {
    // Given no room, the call hands out a pointer to the resource itself.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(ThisModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? Narrow({text, static_cast<std::size_t>(length)}) : std::string();
}

OwnedIcon LoadIconResource(int id, IconSize size) {
    const int pixels = GetSystemMetrics(size == IconSize::Small ? SM_CXSMICON : SM_CXICON);
    return OwnedIcon(static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, pixels, pixels, 0)));
}

OwnedBitmap LoadBitmapResource(int id) {
    const HANDLE bitmap = LoadImageA(ThisModule(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    return OwnedBitmap(static_cast<HBITMAP>(bitmap));
}

OwnedMenu LoadMenuResource(int id) {
    return OwnedMenu(LoadMenuA(ThisModule(), MAKEINTRESOURCEA(id)));
}

OwnedImageList LoadImageList(int bitmapId, int width) {
    OwnedBitmap bitmap = LoadBitmapResource(bitmapId);
    BITMAP details{};
    if (!bitmap || GetObjectA(bitmap.get(), sizeof details, &details) == 0) return nullptr;
    const SIZE size{Scaled(width), Scaled(std::abs(details.bmHeight))};
    if (size.cx != width) {
        if (OwnedBitmap scaled = ResampledStrip(bitmap.get(), width, size)) bitmap = std::move(scaled);
    }
    OwnedImageList list(ImageList_Create(size.cx, size.cy, ILC_COLOR32, 0, 1));
    if (list) ImageList_Add(list.get(), bitmap.get(), nullptr);
    return list;
}

}  // namespace qarv::win
