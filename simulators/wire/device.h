// A device at the far end of a serial line, as the simulators model it: it hears bytes at a rate and answers later.
// Each records what it was sent, and can be told to spoil its nth reply.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "common/base/bytes.h"
#include "common/base/clock.h"

namespace qarv::sim {

// Microseconds since the line was made: bytes at 9600 baud take 1042 of them.
using WireTime = std::chrono::microseconds;

[[nodiscard]] constexpr WireTime ByteTime(unsigned baud) {
    return WireTime(baud == 0 ? 0 : 10'000'000 / baud);  // A start bit, eight data bits and a stop bit.
}

// What a device sends: the bytes, to start going out at that moment.
using Transmit = std::function<void(ByteView bytes, WireTime at)>;

enum class Fault {
    Drop,     // The reply is not sent.
    Corrupt,  // One byte of it is changed, so that its check fails.
    Delay,    // It is sent so much later.
    Split,    // Its second half follows so much later.
    Garbage,  // Bytes that are no frame are sent in its place.
};

struct FaultPlan {
    Fault fault{};
    Milliseconds amount{};  // Of Delay and Split.
};

class Device {
public:
    virtual ~Device() = default;

    // The bytes came in at that rate, the last of them at that moment.
    void Receive(ByteView bytes, unsigned baud, WireTime at);
    virtual void SetLines(bool /*rts*/, bool /*dtr*/, WireTime /*at*/) {}

    void ConnectTo(Transmit transmit) { transmit_ = std::move(transmit); }

    // The rate at which it sends now, where that is not the line's (a modem put through); 0 for the line's.
    [[nodiscard]] virtual unsigned SendingBaud() const { return 0; }

    // Reply n (from 1) is spoilt; with `onwards`, every reply from n on.
    void Spoil(int reply, FaultPlan plan, bool onwards = false);

    // Each run of bytes as it arrived, at the device's rate or not.
    [[nodiscard]] std::vector<Bytes> Received() const;
    [[nodiscard]] int RepliesSent() const;

protected:
    virtual void Hear(ByteView bytes, unsigned baud, WireTime at) = 0;

    // Sends one reply after a pause, as spoiling allows.
    void Reply(ByteView bytes, WireTime at, Milliseconds after = 20ms);

private:
    [[nodiscard]] std::optional<FaultPlan> FaultFor(int reply) const;

    mutable std::recursive_mutex mutex_;
    Transmit transmit_;
    std::vector<Bytes> received_;
    int replies_ = 0;
    std::map<int, FaultPlan> faults_;
    std::optional<std::pair<int, FaultPlan>> faultsOnwards_;
};

}  // namespace qarv::sim

namespace qarv::sim {
inline ByteView AsBytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace qarv::sim
