#include "win/rebar.h"

#include <commctrl.h>

#include "win/module.h"
#include "win/window.h"

namespace qarv::win {

bool Rebar::Create(HWND parent, int id, int backgroundBitmap) {
    const INITCOMMONCONTROLSEX classes{.dwSize = sizeof(INITCOMMONCONTROLSEX), .dwICC = ICC_COOL_CLASSES};
    InitCommonControlsEx(&classes);
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_BANDBORDERS |
                             RBS_VARHEIGHT | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    handle_ = CreateControl(REBARCLASSNAMEA, {.style = kStyle, .parent = parent, .id = id}).Handle();
    if (handle_ == nullptr) return false;
    if (backgroundBitmap != 0) background_ = LoadBitmapResource(backgroundBitmap);
    return true;
}

void Rebar::AddBand(HWND child) const {
    RECT bounds{};
    GetWindowRect(child, &bounds);
    REBARBANDINFOA band{.cbSize = sizeof(REBARBANDINFOA),
                        .fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE,
                        .fStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE};
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(bounds.right - bounds.left);
    band.cyMinChild = static_cast<UINT>(bounds.bottom - bounds.top);
    band.cx = band.cxMinChild;
    if (background_) {
        band.fMask |= RBBIM_BACKGROUND;
        band.fStyle |= RBBS_FIXEDBMP;
        band.hbmBack = background_.get();
    }
    Send(RB_INSERTBANDA, static_cast<WPARAM>(-1), &band);
}

void Rebar::ShowBand(HWND child, bool shown) const {
    const auto count = static_cast<int>(Send(RB_GETBANDCOUNT));
    for (int band = 0; band < count; ++band) {
        REBARBANDINFOA info{.cbSize = sizeof(REBARBANDINFOA), .fMask = RBBIM_CHILD};
        if (Send(RB_GETBANDINFOA, band, &info) != 0 && info.hwndChild == child) Send(RB_SHOWBAND, band, shown);
    }
}

RECT Rebar::Arrange(RECT area) const {
    const int width = area.right - area.left;
    SetWindowPos(handle_, nullptr, area.left, area.top, width, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    const int height = static_cast<int>(Send(RB_GETBARHEIGHT));
    SetWindowPos(handle_, nullptr, area.left, area.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    area.top += height;
    return area;
}

}  // namespace qarv::win
