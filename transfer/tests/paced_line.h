// A cable in memory to a server's conversation, on which bytes take the time that they take at the port's rate, on the
// wall clock: what a file costs over a real cable, without one.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>

#include "common/base/serial_port.h"
#include "transfer/core/server.h"

namespace qarv::transfer::test {

class PacedLine final : public SerialPorts {
public:
    using Instant = std::chrono::steady_clock::time_point;

    PacedLine(FileSystem& files, const Drives& drives) : conversation_(files, drives, "") {}

    std::unique_ptr<SerialPort> Open(int number) override;
    std::uint32_t LastError() const override { return 0; }

    static constexpr auto kServerPause = std::chrono::milliseconds(1);

private:
    class Port;

    struct Arrival {
        std::uint8_t byte = 0;
        Instant at;
    };

    // The server hears a request once its last byte has arrived, and answers after its pause.
    void Hear(ByteView bytes, Instant arrived);

    std::mutex mutex_;
    std::deque<Arrival> toClient_;
    ReceiveRing ring_;
    ServerConversation conversation_;
    std::chrono::nanoseconds byteTime_{};
    Instant lineFree_{};
};

}  // namespace qarv::transfer::test
