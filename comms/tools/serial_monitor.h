// The serial monitor: a terminal on the local port that shows what arrives, as text or as a hex dump, sends what the
// user types, and follows the user's changes of port, rate and RTS. Its reader lends the port to the modem
// information (comms/tools/modem_info.h) on request.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "common/base/serial_port.h"
#include "comms/link/link.h"

namespace qarv::comms {

// The rates that the monitor offers, by index.
inline constexpr unsigned kMonitorBauds[] = {1200, 2400, 4800, 9600, 19200};
[[nodiscard]] std::optional<int> MonitorBaudIndex(unsigned baud);

// What the window, the reader and the modem information tell each other. Each flag has one writer.
struct MonitorControl {
    std::atomic<unsigned> baud = 1200;
    std::atomic<int> port = 0;  // COMn.
    std::atomic<bool> rtsOn = true;
    std::atomic<bool> hexDisplay = false;
    std::atomic<bool> stopReader = false;
    std::atomic<bool> readerRunning = false;
    std::atomic<bool> pauseRequest = false;  // The modem information wants the port.
    std::atomic<bool> pauseAck = false;      // The reader has let go of it.
    std::atomic<bool> modemInfoCancel = false;
    std::atomic<bool> modemInfoActive = false;
};

// The text that the monitor shows, at most 99 lines, and what the user typed that has not yet gone.
class MonitorDisplay {
public:
    static constexpr int kMostLines = 99;
    static constexpr std::size_t kRoom = 28049;

    // One read from the port, up to its first zero byte.
    void AddChunk(ByteView received, bool hex);

    // The modem information writes the text as it goes.
    void Set(std::string_view text);
    void Append(std::string_view text);
    // Replaces what follows the last tab.
    void ReplaceAfterLastTab(std::string_view text);
    [[nodiscard]] std::size_t Size() const;
    void CutTo(std::size_t size);

    // The text when it changed since it was last taken.
    [[nodiscard]] std::optional<std::string> TakeChanged();
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] int Lines() const;

    void Type(char character);
    [[nodiscard]] std::string TakeTyped();

private:
    void Changed();

    mutable std::mutex mutex_;
    std::string text_;
    int lines_ = 0;
    bool refresh_ = false;
    std::string typed_;
};

// A received chunk as the hex display shows it: 16 bytes a line, then their characters.
[[nodiscard]] std::string HexLines(ByteView chunk);

// What the reader needs of the window.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;
    // "Failed to open the local communications port."
    virtual void PortFailed() = 0;
};

// Closes the session's port and opens COMn of the control at its rate; tells the host when that fails.
[[nodiscard]] bool OpenMonitorPort(Link& link, SerialPorts& ports, const MonitorControl& control, MonitorHost& host);

// Until stopReader: moves bytes between the port and the display, reopens the port when its rate or number
// changes, and lends it out while a pause is asked for. At the end it tells the logger to sleep and closes the port.
void RunMonitorReader(Link& link, SerialPorts& ports, MonitorControl& control, MonitorDisplay& display,
                      MonitorHost& host);

}  // namespace qarv::comms
