// A handheld that holds logger channels and sends them over a cable, as the comms handler sees it from the wire: it
// speaks first, and sends each further piece when the PC answers with XON.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/base/clock.h"
#include "common/base/serial_port.h"

namespace qarv::sim {

// One channel as the handheld keeps it.
struct HandheldChannel {
    std::string name;                  // "DATA0101"
    std::vector<std::string> notepad;  // Four lines, fields separated by backslashes; an empty one is sent as a TAB.
    Bytes data;                        // Three bytes, the channel's 16 settings bytes, then its memory.
};

class HandheldSimulator {
public:
    explicit HandheldSimulator(Clock& clock, std::string greeting = "PSION READY")
        : clock_(clock), greeting_(std::move(greeting)) {}

    void Add(HandheldChannel channel);

    // The PC's end of the cable. A read that finds nothing waits out its time-out on the clock.
    [[nodiscard]] std::unique_ptr<SerialPort> Connect();

    [[nodiscard]] int XonsReceived() const;
    [[nodiscard]] std::size_t ChannelsSent() const;

    // Reads of the PC take at most this many bytes at a time, as from a slow line.
    void SplitReadsInto(std::size_t size) { piece_ = size; }

private:
    class CableEnd;

    void StartChannel();
    void OnByte(std::uint8_t byte);
    void SendBytes(ByteView bytes);
    std::size_t TakeOutput(ByteSpan buffer);

    Clock& clock_;
    std::string greeting_;
    mutable std::mutex mutex_;
    std::deque<HandheldChannel> channels_;
    std::vector<Bytes> pieces_;  // What the current channel still has to send, one piece for each XON.
    std::size_t next_ = 0;
    bool started_ = false;
    bool greeted_ = false;
    Bytes output_;
    std::size_t piece_ = 0;
    int xons_ = 0;
    std::size_t sent_ = 0;
};

}  // namespace qarv::sim
