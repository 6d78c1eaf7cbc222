// The timed reads of the handheld's cable. Every wait is at most a second long between looks at the cancel flag.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "common/base/clock.h"
#include "common/base/serial_port.h"

namespace qarv::comms {

inline constexpr std::size_t kLongestHandheldLine = 7000;  // Longer lines are cut.

class WireReader {
public:
    WireReader(SerialPort& port, Clock& clock, const std::atomic<bool>& cancel)
        : port_(port), clock_(clock), cancel_(cancel) {}

    [[nodiscard]] bool Cancelled() const { return cancel_.load(); }

    // A line up to CR, however long the first byte takes to come; none when cancelled.
    [[nodiscard]] std::optional<std::string> PortReadLine();

    // A line up to the terminator, or up to a pause after its first byte; none when no byte came in time.
    [[nodiscard]] std::optional<std::string> PortReadUntil(char terminator, Seconds wait);

    // Exactly so many bytes within the time, in two attempts; none otherwise.
    [[nodiscard]] std::optional<Bytes> PortReadExact(std::size_t count, Seconds wait);

    [[nodiscard]] bool Write(ByteView bytes) { return port_.Write(bytes); }

private:
    // One byte, or none after the port's time-out.
    std::optional<std::uint8_t> ReadByte();
    std::optional<std::string> ReadRest(std::string line, char terminator);

    SerialPort& port_;
    Clock& clock_;
    const std::atomic<bool>& cancel_;
};

}  // namespace qarv::comms
