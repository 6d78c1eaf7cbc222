// The units, range and offset of a VSK logger's channel, worked out from what its notepad says about the sensor.
#pragma once

#include <optional>
#include <string>

#include "common/formats/channel_settings.h"

namespace qarv {

// The values in a channel's notepad record. Each is none when the record lacks it.
struct ScaleFields {
    static constexpr int kScale = 4;
    static constexpr int kOffset = 6;
    static constexpr int kSpan = 8;
    static constexpr int kZero = 10;

    std::optional<std::string> scale;  // A number and the units: "100.0 l/s".
    std::optional<std::string> offset;
    std::optional<std::string> span;  // The input's span or, for pulses, the time that a rate is per: "/h".
    std::optional<std::string> zero;
};

// The channel counts from 0.
[[nodiscard]] ScaleFields ReadScaleFields(ByteView notepad, int channel);

// The number that a field starts with; 0 when there is none.
[[nodiscard]] float FieldNumber(const std::optional<std::string>& field);

// The word after the number, at most nine characters.
[[nodiscard]] std::string UnitsWord(std::string_view scaleField);

struct ChannelScale {
    std::string units;
    float range = 0;
    float offset = 0;
    double perCount = 1;  // What one raw count adds to the value, for moving samples to another offset.
};

// How a rate such as "/15m" is read. Downloads have always taken it as per hour, and stored ranges depend on that.
enum class NumberedRate { PerHour, AsWritten };

// None when the channel has no usable interval.
[[nodiscard]] std::optional<ChannelScale> CalculateOffsetRangeUnits(const ChannelSettings& settings,
                                                                    const ScaleFields& fields, NumberedRate numbered);

// Its twin for a handheld's file, given that file's interval. The units are empty when the notepad names none.
[[nodiscard]] ChannelScale HandheldFileScale(const ChannelSettings& settings, const ScaleFields& fields,
                                             Tenths interval);

}  // namespace qarv
