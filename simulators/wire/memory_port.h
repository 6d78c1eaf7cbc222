// A serial line in memory, between the program's SerialPort and a simulated device. Time is the given clock's: a
// read that waits for bytes sleeps on it, so that over a fake clock a whole download takes no time at all, and yet
// every time-out, pause and byte's passage at the line's rate is counted as on a real port.
#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "common/base/serial_port.h"
#include "simulators/wire/device.h"

namespace qarv::sim {

struct LineChange {
    bool rts = false;
    bool on = false;  // Of RTS, or else of DTR.
    Milliseconds at{};

    bool operator==(const LineChange&) const = default;
};

// One line; the port opened on it is the program's end. Bytes that the device sends while no port is open are lost.
class MemoryLine {
public:
    MemoryLine(Device& device, Clock& clock);

    [[nodiscard]] std::unique_ptr<SerialPort> OpenPort();
    [[nodiscard]] bool IsOpen() const;

    // How often a port was opened on it, and the rate that the port last ran at.
    [[nodiscard]] int Openings() const;
    [[nodiscard]] unsigned Baud() const;
    [[nodiscard]] std::vector<LineChange> LineChanges() const;

private:
    class Port;
    friend class Port;

    struct Arrival {
        std::uint8_t byte = 0;
        WireTime at{};
    };

    void Transmit(ByteView bytes, WireTime at);
    [[nodiscard]] WireTime Now() const;

    Device& device_;
    Clock& clock_;
    mutable std::mutex mutex_;
    std::deque<Arrival> incoming_;  // To the port, in the order of their arrival.
    WireTime deviceLineFree_{};     // When the device's last byte has gone.
    WireTime portLineFree_{};
    unsigned baud_ = 0;
    bool open_ = false;
    int openings_ = 0;
    SerialTimeouts timeouts_{};
    std::vector<LineChange> lineChanges_;
};

// The machine's COM ports, each a line to a device or one that does not open.
class MemoryPorts final : public SerialPorts {
public:
    explicit MemoryPorts(Clock& clock) : clock_(clock) {}

    MemoryLine& Attach(int number, Device& device);
    void AttachDead(int number) { dead_.push_back(number); }
    [[nodiscard]] MemoryLine* Line(int number);

    // Each number once, ascending, as the system lists them.
    [[nodiscard]] std::vector<int> Listed() const;

    std::unique_ptr<SerialPort> Open(int number) override;
    std::uint32_t LastError() const override { return lastError_; }

private:
    Clock& clock_;
    std::map<int, std::unique_ptr<MemoryLine>> lines_;
    std::vector<int> dead_;
    std::mutex mutex_;
    std::uint32_t lastError_ = 0;
};

}  // namespace qarv::sim
