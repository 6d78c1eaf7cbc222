// A server: a hidden window behind a tray icon, whose link worker serves the client at the other end of the cable.
#pragma once

#include "transfer/core/link.h"
#include "transfer/ui/system.h"
#include "win/tray_icon.h"
#include "win/window.h"

namespace qarv::transfer {

class ServerWindow final : public win::Window {
public:
    explicit ServerWindow(std::string port);
    ~ServerWindow() override;

    [[nodiscard]] bool Open();

private:
    void OnNotice(Notice notice, std::intptr_t argument);
    void ShowMenu();
    void ChangePort();
    [[nodiscard]] std::string Tip() const;

    std::string port_;
    ThisPc pc_;
    WindowEvents events_;
    win::OwnedIcon icon_;
    win::TrayIcon tray_;
    std::unique_ptr<Link> link_;
    int sessions_ = 0;
};

}  // namespace qarv::transfer
