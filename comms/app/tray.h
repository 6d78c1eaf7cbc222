// The tray icon, which shows the port in use and the traffic on it.
#pragma once

#include "win/tray_icon.h"

namespace qarv::comms {

class Tray {
public:
    enum class Traffic { None, Sending, Receiving };

    // A double click on the icon runs the action.
    Tray(win::MessageTarget& window, std::function<void()> onDoubleClick);

    void Add();
    void Remove() { icon_.Remove(); }

    // Any thread may call these.
    void ShowPortInUse(int portNumber);
    void ShowPortFree();
    void ShowTraffic(Traffic traffic);

private:
    [[nodiscard]] HICON IconFor(Traffic traffic) const;

    win::MessageTarget& window_;
    win::OwnedIcon idle_;
    win::OwnedIcon sending_;
    win::OwnedIcon receiving_;
    win::TrayIcon icon_;
};

}  // namespace qarv::comms
