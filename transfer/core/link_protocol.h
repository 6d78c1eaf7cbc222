// The lowest layer of the PC-to-PC link: the port, single frames, and the exchange of a request for its reply with
// sequence numbers and retries. Only the link worker uses it.
#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "common/base/clock.h"
#include "common/base/serial_port.h"
#include "transfer/core/frame.h"

namespace qarv::transfer {

enum class LinkActivity { Idle = 0, Receiving = 1, Sending = 2 };

// What the layer needs of the one who runs it.
class LinkOwner {
public:
    virtual ~LinkOwner() = default;
    [[nodiscard]] virtual bool IsStopping() const = 0;
    virtual void PostLinkActivity(LinkActivity activity) = 0;
    virtual void RingFull() {}  // A sound, so that someone notices that bytes are being held back.
};

// Ends a wait for a frame early, as soon as there is something to send.
class AbortSource {
public:
    virtual ~AbortSource() = default;
    [[nodiscard]] virtual bool HasQueuedRequests() const = 0;
};

class LinkProtocol {
public:
    static constexpr Milliseconds kFirstReplyTimeout = 3000ms;
    static constexpr Milliseconds kOverallTimeout = 5000ms;
    static constexpr int kRetries = 5;

    LinkProtocol(SerialPorts& ports, Clock& clock, LinkOwner& owner) : ports_(ports), clock_(clock), owner_(owner) {}

    // Fails at once when a port is open already or the name is empty.
    [[nodiscard]] bool Open(const std::string& portName, unsigned baud);
    void Close();
    // Open, or waiting for the line that it lost to come back: the port is opened again by its name when it is used.
    [[nodiscard]] bool IsOpen() const { return port_ != nullptr || lineLost_; }

    // A packet without data is never sent.
    [[nodiscard]] bool SendFrame(const Packet& packet);
    // The same for a frame whose loss a transaction makes up for: the request goes again, up to six times, until its
    // reply comes.
    void SendFrameThatTransactRetries(const Packet& packet) { std::ignore = SendFrame(packet); }

    // True when a valid frame arrived before the time-outs or the abort source ended the wait.
    [[nodiscard]] bool ReceiveFrame(Packet& packet, const AbortSource* abort);

    // Numbers the request, sends it up to six times, and waits for the reply numbered one above it.
    [[nodiscard]] bool Transact(Packet& request, Packet& reply);

private:
    [[nodiscard]] std::unique_ptr<SerialPort> OpenConfigured() const;
    [[nodiscard]] bool HasLine();
    void Poll();
    [[nodiscard]] ParseResult ParseSkippingGarbage(Packet& packet, Milliseconds start);

    SerialPorts& ports_;
    Clock& clock_;
    LinkOwner& owner_;
    std::unique_ptr<SerialPort> port_;
    std::string portName_;
    unsigned baud_ = 0;
    bool lineLost_ = false;
    ReceiveRing ring_;
    std::uint32_t sequence_ = 0;
};

}  // namespace qarv::transfer
