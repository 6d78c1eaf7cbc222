#include "transfer/core/link_protocol.h"

#include <algorithm>
#include <array>

#include "common/base/text.h"

namespace qarv::transfer {

namespace {

constexpr std::size_t kPollSize = 20;

// Short reads, so that a stop or a queued request is noticed quickly.
constexpr SerialTimeouts kLinkTimeouts{
    .readInterval = 10ms, .readTotal = 50ms, .writePerByte = 4ms, .writeTotal = 2000ms};

}  // namespace

bool LinkProtocol::Open(const std::string& portName, unsigned baud) {
    if (IsOpen() || portName.empty()) return false;
    portName_ = portName;
    baud_ = baud;
    port_ = OpenConfigured();
    if (port_ == nullptr) return false;
    ring_.Clear();
    sequence_ = 0;
    return true;
}

std::unique_ptr<SerialPort> LinkProtocol::OpenConfigured() const {
    std::unique_ptr<SerialPort> port = ports_.OpenNamed(portName_);
    if (port == nullptr) return nullptr;
    if (!port->Configure(baud_, Handshake::Hardware) || !port->SetTimeouts(kLinkTimeouts)) return nullptr;
    return port;
}

void LinkProtocol::Close() {
    port_.reset();
    lineLost_ = false;
    ring_.Clear();
}

// A port whose line has gone is opened again by its name, which finds the line once it is back; until then the port
// may not open, or open without its line.
bool LinkProtocol::HasLine() {
    if (port_ != nullptr) return true;
    if (!lineLost_) return false;
    std::unique_ptr<SerialPort> port = OpenConfigured();
    if (port == nullptr || !port->LineIsThere()) return false;
    port_ = std::move(port);
    lineLost_ = false;
    ring_.Clear();
    return true;
}

bool LinkProtocol::SendFrame(const Packet& packet) {
    if (packet.data.empty() || !HasLine()) return false;
    owner_.PostLinkActivity(LinkActivity::Sending);
    const bool sent = port_->Write(EncodeFrame(packet.sequence, packet.data));
    if (!sent) port_->ClearErrors();
    owner_.PostLinkActivity(LinkActivity::Idle);
    return sent;
}

// Each way round that brings nothing waits at least one read slice, so that a listener that polls all day takes
// almost no processor: a read that finds nothing waits out its time-out, and a line that has gone is not read at all.
void LinkProtocol::Poll() {
    if (!HasLine()) {
        clock_.Sleep(kLinkTimeouts.readTotal);
        return;
    }
    if (ring_.Full()) {
        owner_.RingFull();
        return;
    }
    std::array<std::uint8_t, kPollSize> buffer{};
    const std::size_t wanted = std::min(buffer.size(), ring_.Free());
    const Milliseconds began = clock_.Ticks();
    const std::optional<std::size_t> read = port_->Read(ByteSpan(buffer).first(wanted));
    // A port whose device has gone fails its reads at once. Under Wine a pseudo-terminal whose other end was closed
    // brings nothing, and each of its reads keeps a processor busy for as long as the read waits; only the port's
    // status tells that the line has gone. Such a port is closed, and opened again once its line is back.
    if (!read || (*read == 0 && !port_->LineIsThere())) {
        port_.reset();
        lineLost_ = true;
        clock_.Sleep(kLinkTimeouts.readTotal);
        return;
    }
    // A read that brought nothing before its time-out ran out is waited out all the same.
    const Milliseconds took = clock_.Ticks() - began;
    if (*read == 0 && took < kLinkTimeouts.readTotal) clock_.Sleep(kLinkTimeouts.readTotal - took);
    ring_.Append(ByteView(buffer).first(*read));
}

bool LinkProtocol::ReceiveFrame(Packet& packet, const AbortSource* abort) {
    if (!IsOpen()) return false;
    const Milliseconds start = clock_.Ticks();
    Milliseconds lastProgress = start;
    ParseResult result = ParseResult::TooShort;
    for (;;) {
        if (owner_.IsStopping()) return false;
        Poll();
        result = ring_.Parse(packet);
        if (result == ParseResult::TooShort) {
            owner_.PostLinkActivity(LinkActivity::Idle);
        } else {
            owner_.PostLinkActivity(LinkActivity::Receiving);
            while (result == ParseResult::NoFrame) {
                if (clock_.Ticks() - start >= kOverallTimeout) break;
                if (owner_.IsStopping()) return false;
                ring_.Drop(1);
                result = ring_.Parse(packet);
            }
            if (result == ParseResult::Incomplete) lastProgress = clock_.Ticks();
        }
        const Milliseconds now = clock_.Ticks();
        const bool finished = (abort != nullptr && abort->HasQueuedRequests()) || result == ParseResult::Frame ||
                              now - lastProgress >= kFirstReplyTimeout || now - start >= kOverallTimeout;
        if (finished) break;
    }
    // A frame that never completed is given up, so that the next parse looks for the next one.
    if (result == ParseResult::Incomplete) ring_.Drop(1);
    owner_.PostLinkActivity(LinkActivity::Idle);
    return result == ParseResult::Frame;
}

bool LinkProtocol::Transact(Packet& request, Packet& reply) {
    if (!IsOpen()) return false;
    request.sequence = sequence_++;
    const std::uint32_t expected = sequence_;
    if (!SendFrame(request)) return false;
    bool answered = ReceiveFrame(reply, nullptr) && reply.sequence == expected;
    for (int retry = 0; !answered && retry < kRetries; ++retry) {
        reply.data.clear();
        SendFrameThatTransactRetries(request);
        answered = ReceiveFrame(reply, nullptr) && reply.sequence == expected;
    }
    if (!answered) reply.data.clear();
    ++sequence_;
    return answered;
}

}  // namespace qarv::transfer
