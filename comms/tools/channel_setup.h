// "Channel Setup" of a VSK logger: its base interval, and per channel the rate, memory use, threshold and index as
// the logger keeps them, the rows that show them, the edits of one channel, and the reading and writing of it all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "comms/files/channel_notepad.h"
#include "comms/files/interval_lists.h"
#include "comms/link/link.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace channel_code {
inline constexpr std::uint32_t kReading = 1;
inline constexpr std::uint32_t kRead = 2;
inline constexpr std::uint32_t kReadFailed = 9;
inline constexpr std::uint32_t kWritten = 10;
inline constexpr std::uint32_t kWriteFailed = 11;
}  // namespace channel_code

// The feature bits that this tool reads.
inline constexpr std::uint32_t kThresholdFeature = 0x0001;
inline constexpr std::uint32_t kBankFeature = 0x0400;
inline constexpr std::uint32_t kIndexFeature = 0x1000;

inline constexpr std::uint32_t kLargestIndex = 999'999'999;

// A channel's index: what the PC adds to the logger's 24-bit counter; the carry is the counter's bit 23 as last
// seen.
struct IndexCounter {
    std::uint32_t offset = 0;
    std::uint32_t counter = 0;
    std::uint32_t carry = 0;
};

struct ChannelSetupModel {
    Period base;
    std::uint8_t channelMask = 0;
    std::uint8_t control = 0;  // Bit 0: shown only; bit 7: cleared around the writes.
    std::array<std::uint8_t, kVskChannels> rates{};
    std::array<std::uint8_t, kVskChannels> types{};
    std::array<std::uint8_t, kVskChannels> thresholds{};
    std::array<std::uint32_t, kVskChannels> used{};
    std::array<std::uint32_t, kVskChannels> left{};
    std::array<IndexCounter, kVskChannels> index{};
    std::uint32_t features = 0;

    [[nodiscard]] bool Exists(int channel) const { return (channelMask & (1 << channel)) != 0; }
    [[nodiscard]] bool ReadOnly() const { return (control & 1) != 0; }
    [[nodiscard]] bool HasThreshold(int channel) const;
    [[nodiscard]] bool HasIndex(int channel) const;
};

// The index shown: offset and counter, in nine digits.
[[nodiscard]] std::string IndexText(const IndexCounter& index);

// The offset that makes the index read the typed value (at most 999 999 999).
[[nodiscard]] std::uint32_t IndexOffsetFor(std::uint32_t value, std::uint32_t counter);

// The texts of the list that are the string table's.
struct ChannelWords {
    std::string alarmOnly = "Alarm Only";
    std::string disabled = "Disabled";
    PeriodWords periods;
};

// A row for each channel that exists: name, "used, left", rate, threshold, index.
using ChannelRow = std::array<std::string, 5>;
[[nodiscard]] ChannelRow ChannelRowOf(const ChannelSetupModel& model, ByteView notepad, int channel,
                                      const ChannelWords& words);
[[nodiscard]] std::vector<int> ListedChannels(const ChannelSetupModel& model);

// The threshold entries of a channel: "Disabled", then the 255 steps in its units.
[[nodiscard]] std::vector<std::string> ThresholdTexts(const ChannelSetupModel& model, ByteView notepad, int channel,
                                                      const ChannelWords& words);

// What the user left in the editor of one channel.
struct ChannelEdits {
    std::string name;
    std::string index;
    std::optional<int> rateEntry;       // Entry k is rate k + 1.
    std::optional<int> thresholdEntry;  // Kept only when the user chose it.
};

// Takes the edits into the model and the notepad. A channel that logs nothing (rate 0) has no editable name or
// index, so it keeps both.
void SaveChannelEdits(ChannelSetupModel& model, Bytes& notepad, int channel, const ChannelEdits& edits);

void ReadChannelSetup(Link& link, ToolHost& host, const FeatureLookup& features, ChannelSetupModel& model);
void WriteChannelSetup(Link& link, ToolHost& host, const ChannelSetupModel& model);

}  // namespace qarv::comms
