// The start/stop tool of the setup menus: it reads whether the logger logs, asks, and stops or starts it.
#pragma once

#include "comms/link/link.h"
#include "comms/tools/tool_host.h"

namespace qarv::comms {

namespace start_stop {
inline constexpr std::uint32_t kGettingStatus = 2;
inline constexpr std::uint32_t kStatusFailed = 3;
inline constexpr std::uint32_t kStopped = 4;
inline constexpr std::uint32_t kStopFailed = 5;
inline constexpr std::uint32_t kStarted = 6;
inline constexpr std::uint32_t kStartFailed = 7;
inline constexpr std::uint32_t kPrepareFailed = 13;
inline constexpr std::uint32_t kDeclined = 99;  // The dialog closes.
}  // namespace start_stop

// A VSK logger, by its status byte.
void RunAsciiStartStop(Link& link, ToolHost& host);

// A packet logger, by its control register.
void RunBinaryStartStop(Link& link, ToolHost& host);

// Table 0 selected, then the control register cleared and set to stop.
[[nodiscard]] bool BinaryStopLogging(Link& link);

}  // namespace qarv::comms
