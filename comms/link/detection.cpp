#include "comms/link/detection.h"

#include <algorithm>
#include <cctype>

#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::uint8_t kEnquiry = 0x05;
constexpr std::string_view kAddressQuery = "D006A006A\r";

// A lead byte, then a type letter and three digits.
std::optional<std::string> IdentityIn(ByteView reply) {
    if (reply.size() < 5 || reply[1] < 'A' || reply[1] > 'Z') return std::nullopt;
    if (!std::all_of(reply.begin() + 2, reply.begin() + 5, [](std::uint8_t c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::string(AsText(reply.subspan(1, 4)));
}

// CR, a second's pause and "C": a VSK logger in terminal mode gives its identity.
std::optional<std::string> ProbeIdentity(Link& link) {
    link.WriteAheadOfReply("\r");
    link.Pause(1000ms);
    link.WriteAheadOfReply("C");
    return IdentityIn(link.PortReadTimed(255, 200ms, 2000ms));
}

void LeaveTerminal(Link& link) {
    const std::uint8_t leave[] = {kEnquiry, '\r'};
    link.WriteParting(ByteView(leave));
    link.Pause(220ms);
    link.WriteParting("Q\r");
    link.Pause(220ms);
}

// The fix spares the logger a fault of its firmware; one whose register stays as it was is found all the same.
void TryFixC343Register(Link& link) {
    std::ignore = FixC343Register(link, true);
}

void RaiseRts(Link& link, Milliseconds pause) {
    link.SetRts(true);
    link.Pause(pause);
}

bool ProbePacketLogger(Link& link) {
    CommsState& state = link.State();
    RequestList list;
    list.Reset(state.loggerId);
    const ByteSpan data = list.AddWrite(0, 1);
    if (data.empty()) return false;
    const auto reply = link.SendPacketCollectReply(list.Requests().front(), true);
    if (!reply) return false;
    // The record as the list would keep it: two length bytes and the class before the frame.
    const auto first = reply->frame.begin();
    const auto end = first + static_cast<std::ptrdiff_t>(std::min<std::size_t>(reply->frame.size(), 12 - 3));
    return std::find(first, end, 'S') != end;
}

std::optional<std::string_view> RateCommand(unsigned baud) {
    switch (baud) {
        case 1200: return "\r\rJ12\r";
        case 2400: return "\r\rJ24\r";
        case 4800: return "\r\rJ48\r";
        case 9600: return "\r\rJ96\r";
        case 14400: return "\r\rJ144\r";
        case 19200: return "\r\rJ192\r";
        default: return std::nullopt;
    }
}

std::uint8_t PacketBaudCode(unsigned baud) {
    return baud == 19200 ? 7 : baud == 9600 ? 6 : 3;
}

// The switch ends at its first failure with the port at the rate it runs at then, which the job goes on at: the old
// rate until the port was changed, the new one after. A failed switch is not the job's failure, and is not told as one.
bool ChangePacketBaud(Link& link) {
    constexpr std::uint16_t kBaudCode = 17;
    CommsState& state = link.State();
    const std::uint8_t zero[] = {0};
    const auto selected = TryPacketWrite(link, 0, zero);
    if (!selected) return false;
    if (state.loggerId == 0 && selected->size() >= 2) {
        state.loggerId = static_cast<std::uint16_t>((*selected)[0] << 8 | (*selected)[1]);
    }
    // The logger answers a rate code at its new rate or not at all: the select at the new rate finds out. A code that
    // did not go out leaves the logger at its rate, and so the port.
    const std::uint8_t code[] = {PacketBaudCode(state.requestedBaud)};
    if (!SendPacketWrite(link, kBaudCode, code, false, false)) return false;
    link.Pause(500ms);
    if (!SetPortBaud(link, state.requestedBaud)) return false;
    link.Pause(500ms);
    return TryPacketWrite(link, 0, zero).has_value();
}

bool ChangeVskBaud(Link& link) {
    CommsState& state = link.State();
    const std::optional<std::string_view> command = RateCommand(state.requestedBaud);
    if (!command) return false;  // The logger has no command for that rate.
    const unsigned kept = state.currentBaud;
    LeaveTerminal(link);
    link.Pause(200ms);
    EndLoggerSession(link);
    link.Pause(200ms);
    if (!ProbeIdentity(link)) return false;
    link.Pause(800ms);
    link.WriteAheadOfReply(*command);
    link.Pause(200ms);
    if (!SetPortBaud(link, state.requestedBaud)) return false;
    link.Pause(200ms);
    link.PurgePort();
    link.Pause(200ms);
    link.WriteAheadOfReply(kAddressQuery);
    const bool answered = !link.PortReadTimed(255, 300ms, 0ms).empty();
    link.Pause(200ms);
    if (answered) {
        LeaveTerminal(link);
        link.Pause(200ms);
    }
    // The logger goes back to its own rate when it is left, and so does the port. A port that cannot be set back
    // makes the switch a failure even though the logger answered: the link would go on at a rate it no longer has.
    const bool back = SetPortBaud(link, kept);
    link.Pause(200ms);
    return answered && back;
}

}  // namespace

Protocol DetectLoggerProtocol(Link& link, std::uint8_t enabled, LastProtocol& lastProtocol) {
    CommsState& state = link.State();
    if ((enabled & protocols::kVsk) != 0) {
        const std::uint16_t keptId = state.loggerId;
        state.loggerId = 0;
        state.protocol = Protocol::Vsk;
        link.SetRts(false);
        link.Pause(200ms);
        std::optional<std::string> identity = ProbeIdentity(link);
        if (identity) {
            link.PurgePort();
            link.WriteAheadOfReply("D006A006A\rQ\r");
            const Bytes reply = link.PortReadTimed(255, 300ms, 0ms);
            if (reply.empty()) {
                identity.reset();
            } else {
                // The address is one byte, whatever the digits say.
                state.loggerAddress = LowByte(ParseHexNumber(AsText(ByteView(reply).subspan(1))));
                link.PurgePort();
                lastProtocol = 2;
                state.loggerId = keptId;
                link.Pause(500ms);
            }
        }
        if (identity) {
            state.idText = *identity;
            if (state.idText == "C343") TryFixC343Register(link);
            state.protocol = state.idText[0] == 'C' ? Protocol::VskGsm : Protocol::Vsk;
            return state.protocol;
        }
        state.loggerId = keptId;
        if (link.Cancelled()) {
            RaiseRts(link, 200ms);
            return Protocol::None;
        }
        RaiseRts(link, 1000ms);
    }
    if ((enabled & protocols::kPacket) != 0) {
        state.protocol = Protocol::Packet;
        if (ProbePacketLogger(link)) {
            lastProtocol = 1;
            return Protocol::Packet;
        }
    }
    if (link.Cancelled()) return Protocol::None;
    RaiseRts(link, 200ms);
    return Protocol::None;
}

bool SetPortBaud(Link& link, unsigned baud) {
    CommsState& state = link.State();
    if (!state.PortOpen()) return false;
    if (state.currentBaud == baud) return true;
    if (!state.port->SetBaud(baud)) return false;
    state.currentBaud = baud;
    state.port->SetDtr(true);
    return true;
}

void SetPortBaudBeforeUse(Link& link, unsigned baud) {
    std::ignore = SetPortBaud(link, baud);
}

bool ChangeLoggerBaud(Link& link) {
    CommsState& state = link.State();
    if (!state.PortOpen()) return false;
    if (state.requestedBaud == 0 || state.requestedBaud == state.currentBaud) return true;
    if (state.protocol == Protocol::Packet) return ChangePacketBaud(link);
    if (IsVsk(state.protocol)) return ChangeVskBaud(link);
    state.requestedBaud = 0;
    return true;
}

}  // namespace qarv::comms
