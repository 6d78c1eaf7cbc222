// "Input Configuration" of a VSK logger, its arithmetic: how a channel's notepad record scales the live readings of
// its input, how the logger's terminal answers and pulse timings become values, and how a value the user sets turns
// into the channel's new offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/bytes.h"

namespace qarv::comms {

// The input types of a channel's settings byte (bits 1-3) as this tool reads them.
namespace live_type {
inline constexpr std::uint8_t kEvent = 0;
inline constexpr std::uint8_t kState = 1;
inline constexpr std::uint8_t kCount = 2;
inline constexpr std::uint8_t kFrequency = 3;
inline constexpr std::uint8_t kVoltage = 4;
inline constexpr std::uint8_t kShaft = 5;
inline constexpr std::uint8_t kAnalogue = 6;
inline constexpr std::uint8_t kHiResEvent = 7;
}  // namespace live_type

struct InputScaling {
    float scale = 1;
    float offset = 0;
    float span = 1;
    float zero = 0;
    int decimals = 0;
    std::size_t editableWidth = 0;  // Of the offset's value, when the user may set it ('!'); else 0.
    bool rateText = true;           // Values are rates in the rate units.
    std::uint32_t ratePeriod = 1;   // Seconds of the rate unit.
    std::string units;              // A state input: the text of a non-zero state.
    std::string rateUnits;          // A state input: the text of state 0.
    std::string totalLabel;
    std::string currentLabel;
};

// Field 4: an optional sign, digits, a point and digits, an exponent; then the units. Multiplies the scale by the
// number, and sets the decimals (digits after the point, at most 7) and the units.
void ParseScaleField(std::string_view field, InputScaling& scaling);

// The scaling of channel c of the given type; the divider matters for frequency inputs only. None when the channel's
// record lacks a field that the type needs.
[[nodiscard]] std::optional<InputScaling> LoadInputScaling(ByteView notepad, int channel, std::uint8_t type,
                                                           std::uint8_t divider);

[[nodiscard]] float ScaleInputRaw(const InputScaling& scaling, std::uint8_t type, std::uint32_t raw);

// A rate from a count of pulses over so many milliseconds; 0 for an empty interval.
[[nodiscard]] float PulseRateValue(const InputScaling& scaling, std::int32_t count, float milliseconds,
                                   float periodSeconds);

// The raw value of a terminal answer: four hex digits, after a CR when the answer starts with one. None when the
// characters are not that.
[[nodiscard]] std::optional<std::uint32_t> TerminalRaw(std::string_view answer);

// How the dialogs show a value: "%.*f" with the scaling's decimals.
[[nodiscard]] std::string LiveValueText(const InputScaling& scaling, float value);

// A number typed by the user: with a point as a decimal, without as a whole number after an optional '-'.
[[nodiscard]] float ParseNumberText(std::string_view text);

// The text fitted to the width: padded with blanks on the left, or cut at its end but never before its point. None
// when it cannot be.
[[nodiscard]] std::optional<std::string> FitNumberText(std::string_view text, std::size_t width);

// Rewrites channel c's offset in place so that the current reading would show the new value (a shaft input: the new
// value is the offset, as its position is zeroed). False, with the notepad untouched, when it cannot be fitted.
[[nodiscard]] bool SetInputValue(Bytes& notepad, int channel, const InputScaling& scaling, std::uint8_t type,
                                 std::string_view newValue, std::string_view currentValue);

}  // namespace qarv::comms
