#include "appbar/ui/picture.h"

#include "win/gdi.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::appbar {

using win::Scaled;

Picture::Picture(int bitmapId) : bitmap_(win::LoadBitmapResource(bitmapId)) {
    GetObjectA(bitmap_.get(), sizeof details_, &details_);
}

SIZE Picture::ScaledSize() const {
    return {Scaled(details_.bmWidth), Scaled(details_.bmHeight)};
}

void Picture::Draw(HDC dc) const {
    const win::OwnedDc source(CreateCompatibleDC(dc));
    const win::Selection selection(source.get(), bitmap_.get());
    const auto [width, height] = ScaledSize();
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, width, height, source.get(), 0, 0, details_.bmWidth, details_.bmHeight, SRCCOPY);
}

RECT ScaledRect(const Box& box) {
    return {Scaled(box.left), Scaled(box.top), Scaled(box.right), Scaled(box.bottom)};
}

}  // namespace qarv::appbar
