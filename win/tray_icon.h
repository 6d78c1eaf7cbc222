// An icon in the notification area. It goes when its owner does, and comes back when the shell restarts.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "win/message_target.h"

namespace qarv::win {

class TrayIcon : Pinned {
public:
    // The window gets the callback message, with the mouse message in lParam. It must not outlive the icon.
    TrayIcon(MessageTarget& window, UINT id, UINT callbackMessage);
    ~TrayIcon() { Remove(); }

    // The icon stays its owner's.
    void Add(HICON icon, const std::string& tip);
    void SetIcon(HICON icon);
    void SetTip(const std::string& tip);
    void Remove();

private:
    void Notify(DWORD action);

    MessageTarget& window_;
    NOTIFYICONDATAA data_;
    bool added_ = false;
};

}  // namespace qarv::win
