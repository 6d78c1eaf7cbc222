#include "win/screen.h"

#include "win/gdi.h"

namespace qarv::win {

int Scaled(int pixels) {
    return MulDiv(pixels, ScreenDpi(), USER_DEFAULT_SCREEN_DPI);
}

int ScreenDpi() {
    return GetDeviceCaps(WindowDc(nullptr), LOGPIXELSY);
}

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

LOGFONTA MessageFontDetails() {
    NONCLIENTMETRICSA metrics{.cbSize = sizeof metrics};
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMessageFont;
}

OwnedFont CreateMessageFont(int weight) {
    LOGFONTA font = MessageFontDetails();
    font.lfWeight = weight;
    return OwnedFont(CreateFontIndirectA(&font));
}

}  // namespace qarv::win
