// How a channel of a VSK logger records, as the 16-byte block at the head of its memory says.
#pragma once

#include <optional>

#include "common/formats/data_file.h"

namespace qarv {

inline constexpr std::size_t kChannelSettingsSize = 16;

enum class InputType : std::uint8_t { Event, State, Count, Frequency, Analogue, ShaftEncoder, Statistics, HiResEvent };

enum class IntervalUnit : std::uint8_t { Second, Minute, Hour };

// Loggers keep two digits of the year. This gives the first such year that is not before the earliest one.
[[nodiscard]] int FullYear(int twoDigits, int earliestYear);

// Downloads take a logger's dates to lie within 50 years of the PC's; handheld files start in 1980.
[[nodiscard]] constexpr int EarliestLoggerYear(const DateTime& now) {
    return now.year - 49;
}
inline constexpr int kEarliestHandheldYear = 1980;

struct ChannelSettings {
    DateTime start;
    std::uint8_t count = 0;  // The logger's base interval is so many units; the channel logs at a multiple of it.
    IntervalUnit unit{};     // Any code, as it came.
    std::uint8_t multiplier = 0;
    bool threshold = false;  // A value is recorded, with its time, only when it crosses a threshold.
    InputType type{};
    bool fastEvents = false;  // Events are timed in seconds rather than in tens of seconds.
    int channel = 0;          // From 0.

    // Takes `type` and `fastEvents` from the byte in which the logger keeps them.
    void SetTypeByte(std::uint8_t byte);

    // The logging period. An unknown unit counts as seconds.
    [[nodiscard]] Tenths Period() const;

    // What the times in the stream count, on a channel other than a high-resolution one.
    [[nodiscard]] Tenths EventTick() const { return fastEvents ? 1s : 10s; }
};

// Time marks later in the channel's memory have the same form.
[[nodiscard]] std::optional<ChannelSettings> ReadChannelSettings(ByteReader& in, int earliestYear);

// The strategy and interval of the file that a download writes. The interval is none when it is 0 or above an hour.
[[nodiscard]] Strategy InputTypeToStrategy(bool threshold, InputType type);
[[nodiscard]] std::optional<Tenths> DownloadInterval(const ChannelSettings& settings);

// The same for a handheld's file, where a shaft encoder can have thresholds, and state and threshold channels keep
// their period. The interval is none for an unknown unit, and when it is 0, too long for a header or shorter than the
// tick of its events.
[[nodiscard]] Strategy HandheldFileStrategy(const ChannelSettings& settings);
[[nodiscard]] std::optional<Tenths> HandheldFileInterval(const ChannelSettings& settings);

}  // namespace qarv
