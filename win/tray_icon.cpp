#include "win/tray_icon.h"

#include <iterator>

namespace qarv::win {

TrayIcon::TrayIcon(MessageTarget& window, UINT id, UINT callbackMessage)
    : window_(window),
      data_{.cbSize = sizeof data_,
            .uID = id,
            .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP,
            .uCallbackMessage = callbackMessage} {
    window.Observe(RegisterWindowMessageA("TaskbarCreated"), [this] { Notify(NIM_ADD); });
}

void TrayIcon::Add(HICON icon, const std::string& tip) {
    SetIcon(icon);
    SetTip(tip);
    data_.hWnd = window_;
    added_ = true;
    Notify(NIM_ADD);
}

void TrayIcon::SetIcon(HICON icon) {
    data_.hIcon = icon;
    Notify(NIM_MODIFY);
}

void TrayIcon::SetTip(const std::string& tip) {
    data_.szTip[tip.copy(data_.szTip, std::size(data_.szTip) - 1)] = '\0';
    Notify(NIM_MODIFY);
}

void TrayIcon::Remove() {
    Notify(NIM_DELETE);
    added_ = false;
}

void TrayIcon::Notify(DWORD action) {
    if (added_) Shell_NotifyIconA(action, &data_);
}

}  // namespace qarv::win
