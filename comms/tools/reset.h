// The reset of a packet logger: after the user's confirmation it gives the logger a new ID and sets its clock to the
// PC's. Progress goes out as codes 1 to 4, and the end as code 15 with one of the results below.
#pragma once

#include "comms/link/link.h"
#include "comms/tools/tool_host.h"

namespace qarv::comms {

namespace reset_code {
inline constexpr std::uint32_t kGettingId = 1;
inline constexpr std::uint32_t kCheckingVersion = 2;
inline constexpr std::uint32_t kResetting = 3;
inline constexpr std::uint32_t kSettingClock = 4;
inline constexpr std::uint32_t kEnded = 15;
}  // namespace reset_code

enum class ResetResult : std::int64_t {
    Done = 0,
    NoId = 2,
    NoVersion = 3,
    VersionTooLow = 4,
    Aborted = 5,
    Failed = 8,  // The ID was not taken, or the clock not written.
};

// The oldest firmware that can be reset, as major * 100 + minor.
inline constexpr int kLowestResetVersion = 480;
inline constexpr std::uint16_t kHighestLoggerId = 9999;

[[nodiscard]] ResetResult RunReset(Link& link, ToolHost& host);

}  // namespace qarv::comms
