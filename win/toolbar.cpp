#include "win/toolbar.h"

#include <algorithm>
#include <span>

#include "win/module.h"
#include "win/screen.h"
#include "win/status_bar.h"
#include "win/window.h"

namespace qarv::win {
namespace {

// Faint and colourless copies, for buttons that are disabled.
OwnedImageList GreyCopyOf(HIMAGELIST pictures) {
    OwnedImageList copy(ImageList_Duplicate(pictures));
    IMAGEINFO image{};
    BITMAP bitmap{};
    if (!copy || !ImageList_GetImageInfo(copy.get(), 0, &image) ||
        !GetObjectA(image.hbmImage, sizeof bitmap, &bitmap) || bitmap.bmBits == nullptr || bitmap.bmBitsPixel != 32) {
        return nullptr;
    }
    const auto count = static_cast<std::size_t>(bitmap.bmWidth * bitmap.bmHeight);
    for (RGBQUAD& pixel : std::span(static_cast<RGBQUAD*>(bitmap.bmBits), count)) {
        const auto grey = static_cast<BYTE>((pixel.rgbRed + pixel.rgbGreen + pixel.rgbBlue) / 9);
        pixel = {grey, grey, grey, static_cast<BYTE>(pixel.rgbReserved / 3)};  // Colours are multiplied by alpha.
    }
    return copy;
}

}  // namespace

bool Toolbar::Create(MessageTarget& frame, const ToolbarOptions& options) {
    InitCommonControls();
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | TBSTYLE_TOOLTIPS |
                             CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
    handle_ = CreateControl(TOOLBARCLASSNAMEA, {.style = kStyle, .parent = frame, .id = options.id});
    pictures_ = LoadImageList(options.bitmap, options.pictureWidth);
    if (handle_ == nullptr || !pictures_) return false;
    greyPictures_ = GreyCopyOf(pictures_.get());
    Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    Send(TB_SETIMAGELIST, 0, pictures_.get());
    Send(TB_SETDISABLEDIMAGELIST, 0, greyPictures_.get());

    for (int picture = 0; const auto& [command, label] : options.buttons) {
        const TBBUTTON button{.iBitmap = command != 0 ? picture++ : 0,
                              .idCommand = command,
                              .fsState = TBSTATE_ENABLED,
                              .fsStyle = static_cast<BYTE>(command != 0 ? BTNS_BUTTON : BTNS_SEP),
                              .iString = label.empty() ? -1 : reinterpret_cast<INT_PTR>(label.c_str())};
        Send(TB_ADDBUTTONSA, 1, &button);
    }
    if (options.buttonSize) {
        // Never so small that a label is cut.
        const auto fitted = static_cast<DWORD>(Send(TB_GETBUTTONSIZE));
        const int width = std::max<int>(Scaled(options.buttonSize->cx), LOWORD(fitted));
        const int height = std::max<int>(Scaled(options.buttonSize->cy), HIWORD(fitted));
        Send(TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height));
    }
    Send(TB_SETUNICODEFORMAT, FALSE);
    frame.OnNotify<NMTBGETINFOTIPA>(options.id, TBN_GETINFOTIPA, [](NMTBGETINFOTIPA& tip) {
        lstrcpynA(tip.pszText, CommandTip(tip.iItem).c_str(), tip.cchTextMax);
    });
    return true;
}

void Toolbar::Update(const CommandChain& chain) const {
    for (const TBBUTTON& button : Buttons()) {
        if (button.idCommand == 0) continue;
        const CommandState state = StateOf(chain, button.idCommand);
        const auto has = [&](BYTE flag) { return (button.fsState & flag) != 0; };
        if (state.enabled != has(TBSTATE_ENABLED)) Send(TB_ENABLEBUTTON, button.idCommand, state.enabled);
        if (state.checked != has(TBSTATE_CHECKED)) Send(TB_CHECKBUTTON, button.idCommand, state.checked);
    }
}

void Toolbar::SetVertical(bool vertical) const {
    Send(TB_SETSTYLE, 0, vertical ? Style() | CCS_VERT : Style() & ~CCS_VERT);

    // A separator has no id by which its state could be set, so all the buttons are added afresh.
    std::vector<TBBUTTON> buttons = Buttons();
    for (TBBUTTON& button : buttons) {
        button.fsState = vertical ? button.fsState | TBSTATE_WRAP : button.fsState & ~TBSTATE_WRAP;
        button.iString = -1;
        Send(TB_DELETEBUTTON, 0);
    }
    Send(TB_ADDBUTTONSA, buttons.size(), buttons.data());
}

SIZE Toolbar::IdealSize() const {
    RECT last{};
    Send(TB_GETITEMRECT, Send(TB_BUTTONCOUNT) - 1, &last);
    return {last.right, last.bottom};
}

std::vector<TBBUTTON> Toolbar::Buttons() const {
    std::vector<TBBUTTON> buttons(static_cast<std::size_t>(Send(TB_BUTTONCOUNT)));
    for (std::size_t i = 0; i < buttons.size(); ++i) Send(TB_GETBUTTON, i, &buttons[i]);
    return buttons;
}

}  // namespace qarv::win
