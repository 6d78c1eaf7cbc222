// The commands that the suite's programs send each other, and how their parameters are packed.
#pragma once

#include <cstdint>

namespace qarv {

// The wParam of the command message.
enum class Command : std::uint32_t {
    DataChanged = 100,  // To all: a channel's file grew. DataChangeParam.
    Shutdown = 301,     // To all: the application bar has ended.

    // Graph's, for programs outside the suite.
    WindowOpened = 2,    // To all: a window has appeared or has a new title.
    GraphQuery = 507,    // Sent to Graph, which answers kGraphAnswer.
    GraphChanged = 508,  // To all, with Graph's window.

    // To the requester of a job, with the logger's number.
    JobDone = 400,
    JobFailed = 401,
    JobContacting = 402,
    JobTalking = 403,

    // To the comms handler. So is every job code.
    Ping = 800,       // CommsRequestParam.
    PingReply = 801,  // Back, with the handler's window.
    HandheldDownload = 802,
    ReadData = 807,
    SetupLogger = 825,
    SetBaud = 1000,
    Monitor = 1001,
    FastDownload = 1002,
    SerialMonitor = 1003,

    DataSaved = 809,  // To all: data files were written. DataSavedParam.
};

inline constexpr int kGraphAnswer = 1043;

// Any code with one of these bits is a job, whose other bits say what to do.
inline constexpr std::uint32_t kJobMarks = 0xC000;

[[nodiscard]] constexpr bool IsJobCode(Command command) {
    return (static_cast<std::uint32_t>(command) & kJobMarks) != 0;
}

struct CommsRequestParam {
    std::uint16_t requester = 0;  // The low 16 bits of its window's handle.
    std::uint16_t logger = 0;     // 0 for whichever is attached.

    [[nodiscard]] constexpr std::uint32_t Pack() const { return std::uint32_t{requester} << 16 | logger; }
    [[nodiscard]] static constexpr CommsRequestParam Unpack(std::uint32_t packed) {
        return {static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint16_t>(packed)};
    }
};

struct DataChangeParam {
    std::uint16_t logger = 0;
    std::uint8_t percent = 0;
    std::uint8_t channel = 0;

    [[nodiscard]] constexpr std::uint32_t Pack() const { return std::uint32_t{logger} << 16 | percent << 8 | channel; }
    [[nodiscard]] static constexpr DataChangeParam Unpack(std::uint32_t packed) {
        return {static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                static_cast<std::uint8_t>(packed)};
    }
};

enum class DataSource : std::uint16_t { Cable = 1, HandheldCable = 3, Import = 4 };

struct DataSavedParam {
    std::uint16_t logger = 0;
    DataSource source{};

    [[nodiscard]] constexpr std::uint32_t Pack() const {
        return std::uint32_t{logger} << 16 | static_cast<std::uint16_t>(source);
    }
};

}  // namespace qarv
