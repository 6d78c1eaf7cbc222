// A serial port of 8 data bits, no parity and one stop bit, behind an interface so that a simulator can stand in.
#pragma once

#include <memory>
#include <optional>
#include <tuple>

#include "common/base/bytes.h"
#include "common/base/clock.h"

namespace qarv {

struct SerialTimeouts {
    Milliseconds readInterval{};  // A read ends after such a pause between two bytes; 0: pauses do not end it.
    Milliseconds readTotal{};
    Milliseconds writePerByte{};
    Milliseconds writeTotal{};

    bool operator==(const SerialTimeouts&) const = default;
};

enum class Handshake {
    None,      // RTS and DTR are on and under the program's control.
    Hardware,  // RTS/CTS and DTR/DSR.
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    [[nodiscard]] virtual bool Configure(unsigned baud, Handshake handshake) = 0;
    [[nodiscard]] virtual bool SetBaud(unsigned baud) = 0;

    [[nodiscard]] virtual SerialTimeouts Timeouts() const = 0;
    [[nodiscard]] virtual bool SetTimeouts(const SerialTimeouts& timeouts) = 0;

    // The number of bytes that came before the buffer was full or a time-out ran out; none when the port failed.
    [[nodiscard]] virtual std::optional<std::size_t> Read(ByteSpan buffer) = 0;
    [[nodiscard]] virtual bool Write(ByteView bytes) = 0;

    // Drops what is waiting in both directions.
    virtual void Purge() = 0;
    virtual void ClearErrors() = 0;

    // False once the port can no longer tell the state of its line: its device, or the far end of a line that the
    // system makes, has gone, and it will never bring anything again. A line with nobody at its far end is there.
    [[nodiscard]] virtual bool LineIsThere() { return true; }

    // Some adapters have no such lines, so failure is not reported.
    virtual void SetRts(bool on) = 0;
    virtual void SetDtr(bool on) = 0;
};

// Time-outs for the reads and writes that follow: a port that cannot take them fails those, which report it.
inline void SetTimeoutsBeforeUse(SerialPort& port, const SerialTimeouts& timeouts) {
    std::ignore = port.SetTimeouts(timeouts);
}

// "COM5" gives 5, for the numbers 1 to 255; any other name none.
[[nodiscard]] std::optional<int> ComPortNumber(std::string_view name);

// A machine's COM ports.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;

    // Opens COM<number> for this program alone; null when that fails.
    [[nodiscard]] virtual std::unique_ptr<SerialPort> Open(int number) = 0;

    // Opens a port by the name that the system lists it under, which need not be "COM" and a number; ports that know
    // only numbers open "COM<number>" names alone.
    [[nodiscard]] virtual std::unique_ptr<SerialPort> OpenNamed(const std::string& name);

    // The system's error number for this thread's last failure, of opening or of a port.
    [[nodiscard]] virtual std::uint32_t LastError() const = 0;
};

}  // namespace qarv
