// What the transfer program takes from this PC: its drives, its default data folder, the notices of its threads
// brought to a window's thread, and the messages it shows.
#pragma once

#include "transfer/core/link.h"
#include "transfer/core/server.h"
#include "win/com_port.h"
#include "win/disk.h"
#include "win/message_target.h"
#include "win/system_clock.h"

namespace qarv::transfer {

class SystemDrives final : public Drives {
public:
    std::vector<Drive> List() const override;
};

// The sibling product's default data folder, which a server names to its client.
[[nodiscard]] std::string DefaultDataFolder();

// This PC as the link worker finds it: its serial ports, clock, disk and drives, and the folder that a server names.
struct ThisPc {
    win::ComPorts ports;
    win::SystemClock clock;
    win::Disk disk;
    SystemDrives drives;

    [[nodiscard]] LinkEnvironment LinkServices() { return {ports, clock, disk, drives, DefaultDataFolder}; }
};

// Threads never wait for the window: every notice is posted, and handled on the window's thread in order.
class WindowEvents final : public LinkEvents {
public:
    using Handler = std::function<void(Notice notice, std::intptr_t argument)>;
    WindowEvents(win::MessageTarget& window, Handler handler) : window_(window), handler_(std::move(handler)) {}

    void Post(Notice notice, std::intptr_t argument) override;
    void Send(Notice notice, std::intptr_t argument) override { Post(notice, argument); }
    void Beep() override { MessageBeep(MB_OK); }

private:
    win::MessageTarget& window_;
    Handler handler_;
};

// Every message of the program: the text, OK and Help.
void ShowStopMessage(HWND owner, const std::string& text);

// While this copy serves a peer's session, its window takes no input and shows the wait cursor.
void ShowServingSession(HWND window, bool serving);

// The ports the system lists, such as "COM1", by ascending number.
[[nodiscard]] std::vector<std::string> ListSerialPorts();

}  // namespace qarv::transfer
