// Which protocol the logger on an open port speaks, and switching logger and port to another rate.
#pragma once

#include <atomic>

#include "comms/link/link.h"

namespace qarv::comms {

// Bits of the protocols that the handler tries.
namespace protocols {
inline constexpr std::uint8_t kPacket = 0x01;
inline constexpr std::uint8_t kVsk = 0x02;
inline constexpr std::uint8_t kAll = kPacket | kVsk;
}  // namespace protocols

// The protocol last found, as the settings keep it: 1 packet, 2 VSK, 0 none. Probes of several ports write it.
using LastProtocol = std::atomic<std::uint8_t>;

// Tries VSK first, then the packet protocol. A VSK logger leaves RTS cleared, and its address and identity in the
// session; Protocol::None when nothing answered or the job was cancelled.
[[nodiscard]] Protocol DetectLoggerProtocol(Link& link, std::uint8_t enabled, LastProtocol& lastProtocol);

// The rate of the open port; raises DTR.
[[nodiscard]] bool SetPortBaud(Link& link, unsigned baud);
// The same for whatever talks on the port next: a port that cannot take the rate fails that talk, which reports it.
void SetPortBaudBeforeUse(Link& link, unsigned baud);

// Switches logger and port to the session's requested rate. Done when nothing was asked for.
[[nodiscard]] bool ChangeLoggerBaud(Link& link);

}  // namespace qarv::comms
