#include "win/status_bar.h"

#include "win/module.h"
#include "win/screen.h"
#include "win/window.h"

namespace qarv::win {

std::string CommandPrompt(int id) {
    return Split(LoadText(id) + "\n", "\n").front();
}

std::string CommandTip(int id) {
    const std::string text = LoadText(id);
    return text.substr(text.find('\n') + 1);
}

bool StatusBar::Create(MessageTarget& frame, int id, std::string idleText) {
    InitCommonControls();
    idleText_ = std::move(idleText);
    handle_ =
        CreateControl(STATUSCLASSNAMEA, {.style = WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, .parent = frame, .id = id});
    ShowIdleText();

    frame.Observe(WM_MENUSELECT, [this](const Message& message) {
        const bool isCommand = (HIWORD(message.wParam) & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) == 0;
        SetPartText(0, isCommand ? CommandPrompt(LOWORD(message.wParam)) : "");
    });
    frame.Observe(WM_EXITMENULOOP, [this] { ShowIdleText(); });
    frame.OnNotify<NMTBHOTITEM>(MessageTarget::kAnyControl, TBN_HOTITEMCHANGE, [this](NMTBHOTITEM& hot) {
        SetPartText(0, (hot.dwFlags & HICF_LEAVING) != 0 ? idleText_ : CommandPrompt(hot.idNew));
    });
    return handle_ != nullptr;
}

RECT StatusBar::Arrange(RECT client) const {
    Send(WM_SIZE);
    std::vector<int> edges{-1};
    for (int edge = client.right - GetSystemMetrics(SM_CXVSCROLL), i = static_cast<int>(extraParts_.size()); i-- > 0;) {
        edges.insert(edges.begin(), edge -= extraParts_[i]);
    }
    Send(SB_SETPARTS, edges.size(), edges.data());
    if (IsShown()) client.bottom -= Height(Bounds());
    return client;
}

}  // namespace qarv::win
