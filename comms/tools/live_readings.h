// "Input Configuration" of a VSK logger, its conversations: reading the channel table and notepad, one live reading
// of a channel (from memory, from a terminal-mode answer, or by counting the pulses the logger echoes), and writing
// a value that the user set back to the logger.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "comms/files/interval_lists.h"
#include "comms/link/link.h"
#include "comms/tools/live_input.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

// The codes that the conversations post; the detail of kEnded says how a pass ended.
namespace live_code {
inline constexpr std::uint32_t kReadingNotepad = 1;
inline constexpr std::uint32_t kReadingSettings = 2;
inline constexpr std::uint32_t kNotepadBlock = 3;
inline constexpr std::uint32_t kReadingInput = 4;
inline constexpr std::uint32_t kChannelNamed = 5;
inline constexpr std::uint32_t kTotalNotAvailable = 6;
inline constexpr std::uint32_t kLastLoggedRate = 7;
inline constexpr std::uint32_t kTotal = 8;
inline constexpr std::uint32_t kWaitingForPulses = 9;
inline constexpr std::uint32_t kPulsesEnded = 10;  // Detail 1: too few pulses, 0: none.
inline constexpr std::uint32_t kPulse = 11;
inline constexpr std::uint32_t kPulseRate = 12;
inline constexpr std::uint32_t kCurrentValue = 13;     // Detail 0: no value.
inline constexpr std::uint32_t kLastLoggedValue = 14;  // Detail 0: no value.
inline constexpr std::uint32_t kEnded = 99;
inline constexpr std::uint32_t kWriteStarted = 100;
inline constexpr std::uint32_t kWriteFailed = 101;
inline constexpr std::uint32_t kWritten = 102;
inline constexpr std::uint32_t kSettingsRead = 200;
}  // namespace live_code

// How a pass ended: the detail of live_code::kEnded.
namespace live_end {
inline constexpr std::int64_t kDone = 0;
inline constexpr std::int64_t kCommsError = 3;
inline constexpr std::int64_t kStopped = 99;
inline constexpr std::int64_t kSettingsDone = 200;
}  // namespace live_end

// A channel's settings byte, and the logger's control byte.
namespace live_bits {
inline constexpr std::uint8_t kExists = 0x03;
inline constexpr std::uint8_t kReadsByte6B = 0x20;
inline constexpr std::uint8_t kReadsByte6C = 0x40;
inline constexpr std::uint8_t kFromMemory = 0x01;  // Of the control byte: the logger is logging.
inline constexpr std::uint8_t kAllShafts = 0x80;
}  // namespace live_bits

// What the tool knows of the logger and of the channel being read. The conversation fills it in before it posts the
// code that shows a part of it; the values that a pulse count keeps changing are atomic.
struct LiveInputModel {
    Period base;
    std::uint8_t control = 0;
    std::uint8_t channelMask = 0;
    int channelCount = 0;
    std::array<std::uint8_t, kVskChannels> rates{};
    std::array<std::uint8_t, kVskChannels> dividers{};
    std::array<std::uint8_t, kVskChannels> settings{};
    std::uint32_t shaftPosition = 0;  // 21 bits, from three 7-bit parts.

    int channel = 0;  // Being read.
    std::uint8_t type = 0;
    InputScaling scaling;
    bool setAllowed = false;
    std::string channelText;  // As its group box shows it: the name with each & doubled, then " (c&h. n of m)".

    std::atomic<float> current = 0;     // Codes 12 and 13.
    std::atomic<float> lastLogged = 0;  // Codes 7 and 14.
    std::atomic<float> total = 0;       // Code 8.

    // Set by the dialog to make a pass give up, and cleared when a new one starts.
    std::atomic<bool> stop = false;

    [[nodiscard]] bool Exists(int c) const { return (channelMask & (1 << c)) != 0; }
    [[nodiscard]] bool FromMemory() const { return (control & live_bits::kFromMemory) != 0; }
};

// The next existing channel upwards (after 7 comes 0) or downwards; the channel itself when it is the only one.
[[nodiscard]] int NextLiveChannel(const LiveInputModel& model, int from, bool upwards);
[[nodiscard]] std::optional<int> FirstLiveChannel(const LiveInputModel& model);

// The texts of " (ch. %u of %u)", from the string table.
struct LiveWords {
    std::string channelOf = " (c&h. %u of %u)";
};

// Identity, channel table and notepad; ends with kSettingsRead, or kEnded with a failure.
void ReadInputSettings(Link& link, ToolHost& host, const FeatureLookup& features, LiveInputModel& model);

// One reading of the model's channel; posts kEnded with how it ended, unless it was stopped.
void RunLiveReading(Link& link, ToolHost& host, LiveInputModel& model, const LiveWords& words);

// The notepad as the dialog changed it, and a shaft input's position count zeroed; kWritten or kWriteFailed.
void WriteInputValues(Link& link, ToolHost& host, const LiveInputModel& model);

}  // namespace qarv::comms
