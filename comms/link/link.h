// The link to a logger on one serial port: opening it, single exchanges with their retries and wake-ups, and the
// request lists whose replies fill the reply list. Every wait is bounded and polls the session's cancel request.
#pragma once

#include <optional>
#include <tuple>

#include "common/base/clock.h"
#include "common/base/serial_port.h"
#include "comms/core/debug_log.h"
#include "comms/core/state.h"

namespace qarv::comms {

// The outcome of one single exchange.
enum class Exchange {
    Accepted = 0,  // Or no reply was wanted.
    PortUnusable = 1,
    WriteFailed = 2,
    NoReply = 4,  // None that passed its check.
    Cancelled = 5,
};

struct LinkSettings {
    Milliseconds interPacketTimeout{};  // A pause after each accepted reply of a list.
};

// The time-outs of an open port: a read ends after 220 ms of silence between bytes, or 2 s in all.
inline constexpr SerialTimeouts kPortTimeouts{220ms, 2000ms, 50ms, 2000ms};

class Link {
public:
    Link(CommsState& state, Clock& clock, DebugLog& log, SessionEvents& events, LinkSettings settings = {})
        : state_(state), clock_(clock), log_(log), events_(events), settings_(settings) {}

    [[nodiscard]] CommsState& State() { return state_; }
    [[nodiscard]] Clock& Time() { return clock_; }
    [[nodiscard]] DebugLog& Log() { return log_; }
    [[nodiscard]] SessionEvents& Events() { return events_; }
    [[nodiscard]] bool Cancelled() const { return state_.cancelRequested; }

    // Opens COM<comPortNumber> at baudRate, 8N1 with RTS and DTR on. A port that does not open costs 2 s.
    [[nodiscard]] bool SetupComPort(SerialPorts& ports);
    void CloseComPort();

    [[nodiscard]] bool PortWrite(ByteView bytes);
    [[nodiscard]] bool PortWrite(std::string_view text) { return PortWrite(AsBytes(text)); }
    // Bytes whose answer is read after them: a write that fails shows there as silence, and needs no check of its own.
    void WriteAheadOfReply(ByteView bytes) { std::ignore = PortWrite(bytes); }
    void WriteAheadOfReply(std::string_view text) { WriteAheadOfReply(AsBytes(text)); }
    // Bytes that end a talk: nothing answers them, and whatever talks next on the port finds a failed port itself.
    void WriteParting(ByteView bytes) { std::ignore = PortWrite(bytes); }
    void WriteParting(std::string_view text) { WriteParting(AsBytes(text)); }
    void PurgePort();
    void SetRts(bool on);
    void Pause(Milliseconds duration) { clock_.Sleep(duration); }

    // Reads up to count bytes, in one-second slices of the total (0: ten of them) until some come or the job is
    // cancelled. The port's own time-outs are put back.
    [[nodiscard]] Bytes PortReadTimed(std::size_t count, Milliseconds interval, Milliseconds total);

    // Sends the session's request list and sets its result; the replies are in the session's reply list.
    [[nodiscard]] bool SendCommandList();
    // The same for a step machine: its worker goes on, or fails the job, by the session's result.
    void SendCommandListForWorker() { std::ignore = SendCommandList(); }

    // One request, one attempt; noWait gives up after the first silent read.
    [[nodiscard]] std::optional<Reply> SendPacketCollectReply(Request request, bool noWait);

    // A single request without a list: the reply replaces it in the buffer, which is empty on failure.
    [[nodiscard]] Exchange SendReceiveWithWake(Bytes& buffer, bool wantReply, bool retry);
    [[nodiscard]] Exchange PortSendReceivePacket(ByteView request, Bytes& reply, bool wantReply);

    // The sequence that brings a sleeping VSK logger into framed mode.
    void WakeLogger();

private:
    [[nodiscard]] bool PortNumberUsable() const;
    [[nodiscard]] bool SendRequestList(const RequestList& list, ReplyList& replies);
    [[nodiscard]] std::optional<Reply> SendPacketWithRetries(const Request& request);
    [[nodiscard]] std::optional<FrameClass> ValidateReplyFrame(RequestKind kind, ByteView frame);
    [[nodiscard]] bool ValidatePortReply(ByteView frame) const;
    void CountPacket(bool received, std::size_t size);
    void LogPort(std::string_view text);
    // The bytes that came into the buffer; none when the port failed.
    [[nodiscard]] std::size_t PortRead(ByteSpan buffer);

    CommsState& state_;
    Clock& clock_;
    DebugLog& log_;
    SessionEvents& events_;
    LinkSettings settings_;
};

// The value of the leading upper-case hex digits; 0 once it passes 9999999.
[[nodiscard]] std::uint32_t ParseHexNumber(std::string_view text);

}  // namespace qarv::comms
