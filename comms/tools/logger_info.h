// "Logger Information" of a VSK logger: what is read of its status, interval, memory and clock, and the three
// conversations that change it (start or stop, the clock set to the PC's, the settings written). Each reports by
// the codes below; the dialog reads the model once a code has arrived.
#pragma once

#include <functional>
#include <string>

#include "common/formats/dates.h"
#include "comms/files/interval_lists.h"
#include "comms/link/link.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace info_code {
inline constexpr std::uint32_t kStatusRead = 1;
inline constexpr std::uint32_t kMemoryRead = 2;
inline constexpr std::uint32_t kVersionRead = 4;
inline constexpr std::uint32_t kReading = 10;
inline constexpr std::uint32_t kAllRead = 11;
inline constexpr std::uint32_t kStopFailed = 51;
inline constexpr std::uint32_t kStartFailed = 52;
inline constexpr std::uint32_t kClockFailed = 53;
inline constexpr std::uint32_t kUpdateFailed = 54;
inline constexpr std::uint32_t kReadFailed = 99;  // Detail: what could not be read.
}  // namespace info_code

// The details of a failed read.
enum class InfoReadFailure : std::int64_t { Status = 1, Version = 2, MemorySize = 3, Clock = 4 };

// A logger memory byte that says how large the memory is, on loggers with this feature bit.
inline constexpr std::uint32_t kMemorySizeFeature = 0x200;

struct LoggerInfo {
    std::uint8_t status = 0;
    bool standby = true;
    std::uint8_t timeResolution = 10;  // Seconds: 10 or 1.
    std::uint8_t storeMode = 0;        // 0 until full, 1 rotating.
    Period interval;
    std::uint16_t memorySizeK = 32;
    DateTime loggerClock;
    DateTime pcClock;
    std::uint32_t newAddress = 0;  // The VSK Protocol ID to write.

    [[nodiscard]] bool Logging() const { return (status & 1) != 0; }
};

// The interval bytes as the logger keeps them: a count of seconds, minutes or hours (any other unit counts seconds).
[[nodiscard]] Period IntervalOf(std::uint8_t count, std::uint8_t unit);

// The memory byte: 0 for 32K, else that many times 64K.
[[nodiscard]] std::uint16_t MemorySizeK(std::uint8_t memoryByte);

void ReadLoggerInfo(Link& link, LoggerInfo& info, ToolHost& host, const FeatureLookup& features);
void StartStopFromInfo(Link& link, LoggerInfo& info, ToolHost& host);
void SyncLoggerClock(Link& link, LoggerInfo& info, ToolHost& host);
void WriteLoggerInfo(Link& link, LoggerInfo& info, ToolHost& host);

// "Kestrog 3 3.45 ": the device name, the first digit and the last two of the identity.
[[nodiscard]] std::string LoggerTypeText(std::string_view deviceName, std::string_view idText);

// "14:05:09 (29/12/2026)".
[[nodiscard]] std::string ClockText(const DateTime& time);

// The highest VSK Protocol ID that a logger can be given; 254 and 255 answer to any.
inline constexpr std::uint32_t kHighestAddress = 253;

}  // namespace qarv::comms
