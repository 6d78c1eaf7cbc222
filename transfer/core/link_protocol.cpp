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

std::optional<int> PortNumber(std::string_view portName) {
    if (portName.size() < 4 || !StartsWithNoCase(portName, "COM")) return std::nullopt;
    const std::optional<std::int64_t> number = ParseInteger(portName.substr(3));
    if (!number || *number < 1 || *number > 255 || !IsDigit(portName[3])) return std::nullopt;
    return static_cast<int>(*number);
}

bool LinkProtocol::Open(const std::string& portName, unsigned baud) {
    if (IsOpen() || portName.empty()) return false;
    const std::optional<int> number = PortNumber(portName);
    if (!number) return false;
    std::unique_ptr<SerialPort> port = ports_.Open(*number);
    if (port == nullptr) return false;
    if (!port->Configure(baud, Handshake::Hardware) || !port->SetTimeouts(kLinkTimeouts)) return false;
    port_ = std::move(port);
    ring_.Clear();
    sequence_ = 0;
    return true;
}

void LinkProtocol::Close() {
    port_.reset();
    ring_.Clear();
}

bool LinkProtocol::SendFrame(const Packet& packet) {
    if (!IsOpen() || packet.data.empty()) return false;
    owner_.PostLinkActivity(LinkActivity::Sending);
    const bool sent = port_->Write(EncodeFrame(packet.sequence, packet.data));
    if (!sent) port_->ClearErrors();
    owner_.PostLinkActivity(LinkActivity::Idle);
    return sent;
}

void LinkProtocol::Poll() {
    if (ring_.Full()) {
        owner_.RingFull();
        return;
    }
    std::array<std::uint8_t, kPollSize> buffer{};
    const std::size_t wanted = std::min(buffer.size(), ring_.Free());
    const std::optional<std::size_t> read = port_->Read(ByteSpan(buffer).first(wanted));
    if (!read) {
        // A port whose line has gone fails at once, without waiting out its time-out; waiting that slice here keeps a
        // listener that polls it all day from taking a whole processor, and the next read finds the line if it is back.
        port_->ClearErrors();
        clock_.Sleep(kLinkTimeouts.readTotal);
        return;
    }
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
