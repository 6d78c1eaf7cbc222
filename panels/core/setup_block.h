// The setup block of a VSK logger (its channel settings table, number 2): the logging settings that the global
// settings panel edits and the settings of each channel that the channel panels edit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "panels/core/table_view.h"

namespace qarv::panels {

// The feature mask of the logger's identity table.
inline constexpr std::uint32_t kHasThresholds = 0x1;
inline constexpr std::uint32_t kNoSecondTimeBases = 0x40;
inline constexpr std::uint32_t kNoHourTimeBases = 0x80;
inline constexpr std::uint32_t kBankedMemory = 0x400;

[[nodiscard]] std::uint32_t FeatureMask(const LoggerTable* identity);

enum class TimeUnit { Seconds, Minutes, Hours };

// A length of time in the largest unit that divides it.
struct Duration {
    int count = 0;
    TimeUnit unit = TimeUnit::Seconds;
};

[[nodiscard]] Duration InLargestUnit(int seconds);

// The time bases a logger can have, in the order of their list.
inline constexpr std::array<int, 29> kTimeBaseSeconds{1,    2,    3,    4,    5,     6,     10,    12,    15,   20,
                                                      30,   60,   120,  180,  240,   300,   360,   600,   720,  900,
                                                      1200, 1800, 3600, 7200, 10800, 14400, 21600, 28800, 43200};

inline constexpr int kChannels = 8;

struct ChannelMemory {
    long available = 0;
    long used = 0;
    long left = 0;
};

class SetupBlock {
public:
    static constexpr std::size_t kSmallestSize = 521;  // Up to the alarm switches of the last channel.

    [[nodiscard]] static std::optional<SetupBlock> Of(LoggerTable& table);

    [[nodiscard]] bool IsRecording() const { return (view_.U8(kFlags) & 0x01) != 0; }
    [[nodiscard]] bool IsRotating() const { return (view_.U8(kFlags) & 0x04) != 0; }
    [[nodiscard]] bool HasOneSecondResolution() const { return (view_.U8(kFlags) & 0x20) != 0; }
    void SetRotating(bool on);
    void SetOneSecondResolution(bool on);

    // None for a unit that the logger does not have.
    [[nodiscard]] std::optional<int> TimeBase() const;
    // The indexes of the time bases that the logger and its channels allow.
    [[nodiscard]] std::vector<int> OfferedTimeBases(std::uint32_t features) const;
    void ChooseTimeBase(int index);

    // The memory of the whole logger, in kilobytes.
    [[nodiscard]] unsigned MemoryKilobytes(std::uint32_t features) const;

    [[nodiscard]] std::uint8_t ChannelSettings(int channel) const { return view_.U8(80 + 2 * Index(channel)); }
    [[nodiscard]] bool IsEnabled(int channel) const { return (ChannelSettings(channel) & 0x01) != 0; }
    [[nodiscard]] int TypeCode(int channel) const { return ChannelSettings(channel) >> 1 & 0x07; }

    // A debounce (type code 1) may be none; every other rate counts from 1.
    [[nodiscard]] int Rate(int channel) const { return view_.U8(64 + 2 * Index(channel)); }
    [[nodiscard]] std::vector<int> OfferedRates(int channel) const;
    void SetRate(int channel, int rate);
    // The time base in seconds as the rates count it: a unit that the logger does not have counts one second.
    [[nodiscard]] int RateBase() const;
    [[nodiscard]] Duration RateLength(int rate) const;

    [[nodiscard]] bool HasThresholdList(int channel, std::uint32_t features) const;
    [[nodiscard]] int Threshold(int channel) const { return view_.U8(ThresholdAt(channel)); }
    void SetThreshold(int channel, int index);

    [[nodiscard]] ChannelMemory Memory(int channel, std::uint32_t features) const;

    [[nodiscard]] bool HighAlarmOn(int channel) const { return (view_.U8(AlarmsAt(channel)) & 0x02) != 0; }
    [[nodiscard]] bool LowAlarmOn(int channel) const { return (view_.U8(AlarmsAt(channel)) & 0x01) != 0; }
    void ToggleHighAlarm(int channel);
    void ToggleLowAlarm(int channel);

private:
    static constexpr std::size_t kFlags = 96;

    explicit SetupBlock(LoggerTable& table) : view_(table) {}

    [[nodiscard]] static std::size_t Index(int channel) { return static_cast<std::size_t>(channel & 7); }
    [[nodiscard]] static std::size_t ThresholdAt(int channel) { return 384 + 2 * Index(channel); }
    [[nodiscard]] static std::size_t AlarmsAt(int channel) { return 513 + Index(channel); }
    [[nodiscard]] int ShortestTimeBase() const;
    void Change(std::size_t offset, std::uint8_t value);

    TableView view_;
};

// The values of threshold levels 1 to 255, which follow "Disabled" in a channel's list; none where a divisor of the
// formula is zero. Empty when the channel's notepad record has no scale.
[[nodiscard]] std::vector<std::optional<float>> ThresholdLevels(const SetupBlock& setup, int channel, ByteView notepad);

// The units of the threshold levels: the scale field after its number.
[[nodiscard]] std::string ThresholdUnits(ByteView notepad, int channel);

}  // namespace qarv::panels
