// One job request of the command message, and the bits of its job code.
#pragma once

#include <cstdint>
#include <string>

#include "common/base/clock.h"
#include "comms/core/state.h"

namespace qarv::comms {

// What a job code asks for; a step machine clears each bit as its step finishes.
namespace job {
inline constexpr std::uint16_t kFinish = 0x0001;
inline constexpr std::uint16_t kStartLogging = 0x0004;
inline constexpr std::uint16_t kSetClock = 0x0008;
inline constexpr std::uint16_t kWriteTables = 0x0010;
inline constexpr std::uint16_t kStopLogging = 0x0020;
inline constexpr std::uint16_t kDownloadData = 0x0040;
inline constexpr std::uint16_t kReadTables = 0x0080;
inline constexpr std::uint16_t kControlStop = 0x0100;
inline constexpr std::uint16_t kWriteProfiles = 0x0200;
inline constexpr std::uint16_t kVersionUnwoken = 0x0400;
inline constexpr std::uint16_t kExtraCounters = 0x0800;
inline constexpr std::uint16_t kEndWithText = 0x1000;
inline constexpr std::uint16_t kImageFlag = 0x2000;
}  // namespace job

// Who asked: a window, or a thread. Its low 32 bits are what crosses a process.
using Requester = std::uintptr_t;

struct CommsJob {
    std::string title;  // The requester window's, at most 49 characters.
    std::uint16_t jobCode = 0;
    Requester requester = 0;
    std::uint16_t requestId = 0;  // The logger's number; 0 for whichever is attached.
    LocalTime received{};
    bool requesterIsWindow = false;  // Set for requests of the command message.
    int portFound = 0;
    Protocol protocolFound = Protocol::None;
};

}  // namespace qarv::comms
