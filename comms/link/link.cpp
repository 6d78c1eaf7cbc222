#include "comms/link/link.h"

#include <fmt/format.h>

#include <algorithm>

#include "comms/link/frames.h"

namespace qarv::comms {

namespace {

constexpr std::size_t kReceiveArea = 310;      // A list exchange collects at most this much.
constexpr std::size_t kReplyRecordRoom = 300;  // And keeps a reply of at most this much, with 3 bytes of its own.
constexpr std::size_t kSingleReplyRoom = 500;
constexpr int kAttempts = 3;
constexpr Milliseconds kReplyWindow = 1000ms;   // After which a silent read ends a list exchange.
constexpr Milliseconds kSingleWindow = 2000ms;  // The same for a single exchange.
constexpr Milliseconds kWakeAgainAfter = 25000ms;
constexpr Milliseconds kFailedOpenPause = 2000ms;
constexpr Milliseconds kFailedListPause = 500ms;

std::size_t FirstReadSize(RequestKind kind) {
    switch (kind) {
        case RequestKind::Packet: return packet::kReadRequestSize;
        case RequestKind::Summed:
        case RequestKind::SummedListing: return 2;
        default: return 1;
    }
}

void FillCheck(Request& request) {
    if (request.kind == RequestKind::Packet) {
        packet::SealFrame(request.frame);
    } else if (request.kind != RequestKind::TextLine) {
        summed::SealFrame(request.frame);
    }
}

}  // namespace

std::uint32_t ParseHexNumber(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
        if (value > 9999999) return 0;
    }
    return value;
}

void Link::LogPort(std::string_view text) {
    log_.Write(LogCategory::Port, text, Importance::Normal);
}

bool Link::PortNumberUsable() const {
    return state_.comPortNumber >= 1 && state_.comPortNumber <= 255;
}

bool Link::SetupComPort(SerialPorts& ports) {
    CloseComPort();
    const std::string name = fmt::format("\\\\.\\COM{}", state_.comPortNumber);
    const auto fail = [&] {
        state_.port.reset();
        clock_.Sleep(kFailedOpenPause);
        return false;
    };
    state_.port = PortNumberUsable() ? ports.Open(state_.comPortNumber) : nullptr;
    if (!state_.port) {
        log_.Write(LogCategory::PortOpen,
                   fmt::format("SetupComPort Failed to allocate \"{}\" - error = {}", name, ports.LastError()),
                   Importance::Normal);
        return fail();
    }
    if (!state_.port->Configure(state_.baudRate, Handshake::None)) {
        log_.Write("Cannot Set-Up the Com Port!!!!", Importance::PortProblem);
        return fail();
    }
    if (!state_.port->SetTimeouts(kPortTimeouts))
        log_.Write("Cannot Set-Up the Comm Timeouts!!!!", Importance::PortProblem);
    return true;
}

void Link::CloseComPort() {
    state_.port.reset();
}

bool Link::PortWrite(ByteView bytes) {
    if (!state_.PortOpen()) {
        log_.Write(LogCategory::Port, "The Port is closed.  Cannot write to the port.", Importance::Detail);
        return false;
    }
    if (!state_.port->Write(bytes)) {
        log_.Write(LogCategory::Port, "Failed to write to the port.", Importance::Detail);
        return false;
    }
    return true;
}

std::size_t Link::PortRead(ByteSpan buffer) {
    const auto got = state_.port->Read(buffer);
    if (!got) log_.Write(LogCategory::Port, "Failed to read from the port.", Importance::Detail);
    return got.value_or(0);
}

void Link::PurgePort() {
    if (state_.PortOpen()) state_.port->Purge();
}

void Link::SetRts(bool on) {
    if (state_.PortOpen()) state_.port->SetRts(on);
}

Bytes Link::PortReadTimed(std::size_t count, Milliseconds interval, Milliseconds total) {
    if (!state_.PortOpen()) {
        log_.Write(LogCategory::Port, "The Port is closed.  Cannot read from the port.", Importance::Detail);
        return {};
    }
    SerialPort& port = *state_.port;
    const SerialTimeouts saved = port.Timeouts();
    int slices = 10;
    Milliseconds slice = 1000ms;
    if (total > 0ms && total < 1000ms) {
        slices = 1;
        slice = total;
    } else if (total >= 1000ms) {
        slices = static_cast<int>(total / 1000ms);
    }
    SetTimeoutsBeforeUse(port, {interval, slice, saved.writePerByte, saved.writeTotal});
    Bytes bytes(count);
    std::size_t got = 0;
    for (int i = 0; i < slices && got == 0 && !Cancelled(); ++i) got = PortRead(bytes);
    bytes.resize(got);
    const bool noReadTimeouts = saved.readInterval == 0ms && saved.readTotal == 0ms;
    if (!noReadTimeouts) SetTimeoutsBeforeUse(port, saved);
    return bytes;
}

void Link::CountPacket(bool received, std::size_t size) {
    const auto bytes = static_cast<std::uint32_t>(size);
    TrafficCounters& traffic = state_.traffic;
    if (received) {
        ++traffic.packetsReceived;
        traffic.bytesReceived += bytes;
        traffic.lastReceivedSize = bytes;
    } else {
        ++traffic.packetsSent;
        traffic.bytesSent += bytes;
        traffic.lastSentSize = bytes;
    }
    events_.TrafficChanged();
}

std::optional<FrameClass> Link::ValidateReplyFrame(RequestKind kind, ByteView frame) {
    constexpr std::size_t kLongestSummed = 253;
    switch (kind) {
        case RequestKind::Packet:
            if (packet::IsValidFrame(frame)) return FrameClass::Packet;
            break;
        case RequestKind::Summed:
        case RequestKind::SummedListing:
            if (!summed::IsValidFrame(frame, kLongestSummed)) break;
            if (kind == RequestKind::SummedListing && summed::IsEndOfListing(frame)) {
                state_.listEndReached = true;
                return FrameClass::EndOfListing;
            }
            return FrameClass::Summed;
        default: break;
    }
    return std::nullopt;
}

bool Link::ValidatePortReply(ByteView frame) const {
    constexpr std::size_t kLongestSummed = 254;
    if (IsVsk(state_.protocol)) return summed::IsValidFrame(frame, kLongestSummed);
    if (state_.protocol == Protocol::Packet) return packet::IsValidFrame(frame);
    return false;
}

std::optional<Reply> Link::SendPacketCollectReply(Request request, bool noWait) {
    if (!PortNumberUsable()) {
        state_.result = ListResult::PortUnusable;
        return std::nullopt;
    }
    if (!state_.PortOpen()) return std::nullopt;
    SerialPort& port = *state_.port;
    if (request.kind == RequestKind::SummedAfterWake) {
        WakeLogger();
        request.kind = RequestKind::Summed;
    }
    FillCheck(request);
    std::size_t asked = FirstReadSize(request.kind);

    events_.ShowActivity(PortActivity::Sending);
    SerialTimeouts timeouts = port.Timeouts();
    if (timeouts.writeTotal == 0ms) {
        timeouts.writeTotal = 10000ms;
        SetTimeoutsBeforeUse(port, timeouts);
    }
    if (!port.Write(request.frame)) LogPort("Failed to write to comms port");
    CountPacket(false, request.frame.size());

    events_.ShowActivity(PortActivity::Receiving);
    const Milliseconds start = clock_.Ticks();
    if (timeouts.readTotal == 0ms) {
        timeouts.readInterval = 0ms;
        timeouts.readTotal = 2000ms;
        SetTimeoutsBeforeUse(port, timeouts);
    }
    Bytes collected;
    std::optional<FrameClass> accepted;
    std::array<std::uint8_t, kReceiveArea> chunk{};
    while (!accepted && !Cancelled()) {
        const std::size_t got = PortRead(ByteSpan(chunk).first(asked));
        const std::size_t room = kReceiveArea - collected.size();
        collected.insert(collected.end(), chunk.begin(),
                         chunk.begin() + static_cast<std::ptrdiff_t>(std::min(got, room)));
        if (got >= asked) accepted = ValidateReplyFrame(request.kind, collected);
        if (collected.size() >= kReceiveArea) break;
        asked = 1;
        if (got == 0) {
            port.ClearErrors();
            if (noWait || clock_.Ticks() - start > kReplyWindow) break;
        }
    }
    events_.ShowActivity(PortActivity::Idle);
    if (!accepted || collected.size() + 3 > kReplyRecordRoom) return std::nullopt;
    CountPacket(true, collected.size());
    if (settings_.interPacketTimeout > 0ms) clock_.Sleep(settings_.interPacketTimeout);
    return Reply{*accepted, std::move(collected)};
}

std::optional<Reply> Link::SendPacketWithRetries(const Request& request) {
    for (state_.retryCount = 0; state_.retryCount < kAttempts && !Cancelled();) {
        ++state_.retryCount;
        if (auto reply = SendPacketCollectReply(request, false)) {
            state_.lastGoodPacketTime = clock_.Now();
            return reply;
        }
    }
    if (state_.retryCount >= kAttempts) state_.linkFailure = LinkFailure::ContactLost;
    return std::nullopt;
}

bool Link::SendRequestList(const RequestList& list, ReplyList& replies) {
    if (!state_.PortOpen()) {
        state_.linkFailure = LinkFailure::PortClosed;
        return false;
    }
    state_.listSending = true;
    state_.listEndReached = false;
    bool done = true;
    for (const Request& request : list.Requests()) {
        state_.retryCount = 0;
        state_.linkFailure = LinkFailure::None;
        // A list cut short by a cancel has not done what it was for, even between two requests.
        std::optional<Reply> reply = Cancelled() ? std::nullopt : SendPacketWithRetries(request);
        if (!reply) {
            events_.TrafficChanged();
            if (state_.linkFailure == LinkFailure::None && Cancelled()) state_.linkFailure = LinkFailure::Aborted;
            done = false;
            break;
        }
        replies.Add(std::move(*reply));
        if (state_.listEndReached) break;
    }
    state_.listSending = false;
    return done;
}

bool Link::SendCommandList() {
    if (!PortNumberUsable()) {
        state_.result = ListResult::PortUnusable;
        return false;
    }
    log_.Write("Sending Command");
    state_.replies.Clear();
    ReplyList replies;
    if (SendRequestList(state_.requests, replies)) {
        log_.Write("Finished Command");
        state_.replies = std::move(replies);
        state_.result = ListResult::Done;
        return true;
    }
    log_.Write("Finished Command - ERROR");
    clock_.Sleep(kFailedListPause);
    state_.cancelRequested = false;
    state_.replies.Clear();
    state_.result = ListResult::Failed;
    return false;
}

Exchange Link::PortSendReceivePacket(ByteView request, Bytes& reply, bool wantReply) {
    reply.clear();
    if (!PortNumberUsable()) {
        LogPort(fmt::format("PortSendReceivePacket Trying to send packet to unsupported comms port ({})",
                            state_.comPortNumber));
        return Exchange::PortUnusable;
    }
    if (!state_.PortOpen()) return Exchange::WriteFailed;
    SerialPort& port = *state_.port;
    port.Purge();
    events_.ShowActivity(PortActivity::Sending);
    if (!port.Write(request)) {
        LogPort("PortSendReceivePacket Failed to write to comms port");
        events_.ShowActivity(PortActivity::Idle);
        return Exchange::WriteFailed;
    }
    CountPacket(false, request.size());
    if (!wantReply) {
        events_.ShowActivity(PortActivity::Idle);
        return Exchange::Accepted;
    }
    events_.ShowActivity(PortActivity::Receiving);
    const Milliseconds start = clock_.Ticks();
    bool accepted = false;
    std::array<std::uint8_t, kSingleReplyRoom> chunk{};
    while (!Cancelled() && reply.size() < kSingleReplyRoom) {
        const std::size_t got = PortRead(ByteSpan(chunk).first(kSingleReplyRoom - reply.size()));
        if (got > 0) {
            reply.insert(reply.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
            const std::size_t common = std::min(reply.size(), request.size());
            // A line that only repeats the request is an echo, not a reply.
            const bool echo =
                std::equal(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(common), request.begin());
            accepted = ValidatePortReply(reply) && !echo;
            if (accepted) break;
        } else {
            port.ClearErrors();
            if (clock_.Ticks() - start >= kSingleWindow) break;
        }
    }
    events_.ShowActivity(PortActivity::Idle);
    if (Cancelled()) return Exchange::Cancelled;
    if (!accepted) {
        LogPort("PortSendReceivePacket No accepted reply");
        return Exchange::NoReply;
    }
    CountPacket(true, reply.size());
    return Exchange::Accepted;
}

Exchange Link::SendReceiveWithWake(Bytes& buffer, bool wantReply, bool retry) {
    const Bytes request = std::move(buffer);
    buffer.clear();
    const Milliseconds begun = clock_.Ticks();
    Milliseconds wakeClock = begun;
    bool wokenByTime = false;
    Exchange outcome = Exchange::NoReply;
    for (int attemptsLeft = kAttempts; attemptsLeft > 0; --attemptsLeft) {
        if (Cancelled()) return Exchange::Cancelled;
        if (IsVsk(state_.protocol)) {
            if (state_.wakeNeeded) {
                WakeLogger();
            } else if (!wokenByTime && clock_.Ticks() - wakeClock >= kWakeAgainAfter) {
                // A logger that has been quiet this long may have gone back to sleep.
                WakeLogger();
                wokenByTime = true;
                wakeClock = clock_.Ticks();
                attemptsLeft = std::max(attemptsLeft, kAttempts);
            }
        }
        Bytes reply;
        outcome = PortSendReceivePacket(request, reply, wantReply);
        switch (outcome) {
            case Exchange::Accepted:
                state_.wakeNeeded = false;
                state_.lastActivityTicks = clock_.Ticks();
                buffer = std::move(reply);
                return outcome;
            case Exchange::PortUnusable: state_.lastActivityTicks = clock_.Ticks(); return outcome;
            case Exchange::WriteFailed:
            case Exchange::NoReply:
                if (!retry) return outcome;
                break;
            case Exchange::Cancelled: return outcome;
        }
    }
    return outcome;
}

void Link::WakeLogger() {
    constexpr std::uint8_t kEnquiry = 0x05;
    const std::uint8_t leave[] = {kEnquiry, '\r'};
    // The exchange that the wake-up is for finds whether the logger heard it.
    WriteAheadOfReply(ByteView(leave));
    clock_.Sleep(220ms);
    WriteAheadOfReply("Q\r");
    clock_.Sleep(220ms);
    WriteAheadOfReply("\r");
    clock_.Sleep(220ms);
    WriteAheadOfReply("L");
    clock_.Sleep(320ms);
}

}  // namespace qarv::comms
