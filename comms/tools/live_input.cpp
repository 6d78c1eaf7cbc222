#include "comms/tools/live_input.h"

#include <cmath>
#include <cstdlib>

#include "common/base/text.h"
#include "common/formats/notepad.h"
#include "comms/files/channel_notepad.h"
#include "comms/files/interval_lists.h"

namespace qarv::comms {
namespace {

using namespace live_type;

constexpr int kLabelField = 2;
constexpr int kScaleField = 4;
constexpr int kOffsetField = 6;
constexpr int kSpanField = 8;
constexpr int kZeroField = 10;
constexpr std::size_t kScaleFieldLength = 30;
constexpr int kMostDecimals = 7;
constexpr std::size_t kWidestField = 50;
constexpr std::size_t kLongestNumber = 19;
constexpr std::uint32_t kShaftHalf = 1U << 20;
constexpr std::int64_t kShaftWrap = std::int64_t{1} << 21;
constexpr float kCountsPerTurn = 256;

std::optional<std::string> FieldText(ByteView notepad, int channel, int field) {
    const auto found = GetNotepadField(notepad, ChannelRecordNumber(channel), field);
    if (!found) return std::nullopt;
    return found->text;
}

void Defaults(InputScaling& s, std::uint8_t type, std::uint8_t divider) {
    switch (type) {
        case kState:
            s.units = "HIGH";
            s.rateUnits = "LOW";
            break;
        case kCount:
            s.units = "Pulses";
            s.rateUnits = "pulses/hour";
            s.currentLabel = "Pulse Rate";
            s.ratePeriod = 3600;
            break;
        case kFrequency:
            s.span = divider;
            s.decimals = divider == 1 ? 0 : divider >= 11 && divider <= 100 ? 2 : divider > 100 ? 3 : 1;
            s.units = "Hertz";
            break;
        case kVoltage:
        case kAnalogue:
            s.scale = 0.1F;
            s.decimals = 2;
            s.units = "Volts";
            break;
        case kShaft:
            s.scale = kCountsPerTurn;
            s.units = "256ths of rev";
            break;
        default: break;
    }
}

std::uint32_t RatePeriodOf(std::string_view afterSlash, std::optional<std::uint32_t>& number) {
    afterSlash = TrimLeft(afterSlash);
    if (const auto n = LeadingInteger(afterSlash); n && *n > 0 && IsDigit(afterSlash.front())) {
        number = static_cast<std::uint32_t>(*n);
        return *number * 60;
    }
    switch (afterSlash.empty() ? '\0' : afterSlash.front()) {
        case 'D':
        case 'd': return 86400;
        case 'M':
        case 'm': return 60;
        case 'S':
        case 's': return 1;
        default: return 3600;
    }
}

}  // namespace

void ParseScaleField(std::string_view field, InputScaling& scaling) {
    std::size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos) at = field.size();
    const std::size_t start = at;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) ++at;
    const std::size_t unsignedStart = at;
    while (at < field.size() && IsDigit(field[at])) ++at;
    const bool integerPart = at > start && IsDigit(field[at - 1]);
    int decimals = 0;
    if (at < field.size() && field[at] == '.') {
        ++at;
        for (; at < field.size() && IsDigit(field[at]); ++at) ++decimals;
    }
    const bool digits = integerPart || decimals > 0;
    if (at < field.size() && (field[at] == 'E' || field[at] == 'e')) {
        ++at;
        while (at < field.size() && (IsDigit(field[at]) || field[at] == '+' || field[at] == '-')) ++at;
    }
    const std::string number(field.substr(start, at - start));
    // A sign alone is no number, and leaves the scale as it was.
    if (at > unsignedStart) {
        // The whole number, sign and exponent with it, so that a reading agrees with the download's scaling.
        const double read = digits ? std::strtod(number.c_str(), nullptr) : 0;
        scaling.scale = static_cast<float>(scaling.scale * read);
    }
    scaling.decimals = std::min(decimals, kMostDecimals);
    std::string_view rest = field.substr(at);
    if (!number.empty() && rest.starts_with(' ')) rest.remove_prefix(1);
    scaling.units = std::string(TrimRight(rest));
}

std::optional<InputScaling> LoadInputScaling(ByteView notepad, int channel, std::uint8_t type, std::uint8_t divider) {
    InputScaling s;
    if (!FieldText(notepad, channel, kLabelField)) {
        Defaults(s, type, divider);
        return s;
    }
    const auto offset = GetNotepadField(notepad, ChannelRecordNumber(channel), kOffsetField);
    const auto span = FieldText(notepad, channel, kSpanField);
    const auto zero = FieldText(notepad, channel, kZeroField);

    std::string rateText;
    std::optional<std::uint32_t> perMinutes;
    if (type == kEvent || type == kCount || type == kHiResEvent) {
        if (!offset || !zero) return std::nullopt;
        s.currentLabel = offset->text;
        s.totalLabel = *zero;
        if (!span) {
            s.rateUnits = "/hour";
            s.ratePeriod = 3600;
        } else if (const std::size_t slash = span->find('/'); slash != std::string::npos) {
            rateText = TrimSpaces(span->substr(slash));
            s.rateUnits = rateText;
            s.ratePeriod = RatePeriodOf(std::string_view(*span).substr(slash + 1), perMinutes);
        } else {
            s.rateUnits = *span;
            s.rateText = false;
        }
    }
    const bool sensor = type == kState || type == kFrequency || type == kVoltage || type == kShaft ||
                        type == kAnalogue || (type == kCount && !s.rateText);
    if (sensor) {
        s.offset = offset ? ParseNumberText(TrimSpaces(offset->text)) : 0;
        if (offset && offset->mark == FieldMark::Hidden) s.editableWidth = offset->text.size();
        if (type == kState && offset) s.rateUnits = offset->text;
        if (type == kCount || type == kFrequency || type == kVoltage || type == kAnalogue) {
            const float given = span ? ParseNumberText(TrimSpaces(*span)) : 0;
            s.span = given == 0 ? 1 : given;
            s.zero = zero ? ParseNumberText(TrimSpaces(*zero)) : 0;
        }
    }
    const auto scale = FieldText(notepad, channel, kScaleField);
    if (!scale) return std::nullopt;
    if (type == kState) {
        s.units = *scale;
        return s;
    }
    ParseScaleField(std::string_view(*scale).substr(0, kScaleFieldLength), s);
    s.rateUnits = s.units + rateText;
    if (perMinutes) s.scale = s.scale * 60 / static_cast<float>(*perMinutes);
    return s;
}

float ScaleInputRaw(const InputScaling& s, std::uint8_t type, std::uint32_t raw) {
    switch (type) {
        case kEvent:
        case kCount:
        case kHiResEvent: return static_cast<float>(raw) * s.scale;
        case kFrequency:
        case kVoltage:
        case kAnalogue: return (static_cast<float>(raw) - s.zero) * s.scale / s.span + s.offset;
        case kShaft: {
            const std::int64_t position = raw > kShaftHalf ? std::int64_t{raw} - kShaftWrap : std::int64_t{raw};
            return s.scale * static_cast<float>(position) / kCountsPerTurn + s.offset;
        }
        default: return static_cast<float>(raw);
    }
}

float PulseRateValue(const InputScaling& s, std::int32_t count, float milliseconds, float periodSeconds) {
    if (!(milliseconds > 0)) return 0;
    const auto n = static_cast<float>(count);
    if (s.rateText) return n * s.scale * periodSeconds * 1000 / milliseconds;
    return (n * 3600 / (milliseconds / 1000) - s.zero) * s.scale / s.span + s.offset;
}

std::optional<std::uint32_t> TerminalRaw(std::string_view answer) {
    if (answer.starts_with('\r')) answer.remove_prefix(1);
    if (answer.size() < 4) return std::nullopt;
    std::uint32_t h[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto digit = ParseInteger(answer.substr(i, 1), 16);
        if (!digit) return std::nullopt;
        h[i] = static_cast<std::uint32_t>(*digit);
    }
    return ((h[0] * 16 + h[1]) << 7) + h[2] * 16 + h[3];
}

std::string LiveValueText(const InputScaling& scaling, float value) {
    return Sprintf("%.*f", scaling.decimals, value);
}

float ParseNumberText(std::string_view text) {
    const std::string whole(TrimLeft(text));
    if (whole.find('.') != std::string::npos) return std::strtof(whole.c_str(), nullptr);
    const bool negative = whole.starts_with('-');
    const float n = static_cast<float>(std::strtoul(whole.c_str() + (negative ? 1 : 0), nullptr, 10));
    return negative ? -n : n;
}

std::optional<std::string> FitNumberText(std::string_view text, std::size_t width) {
    if (width >= kWidestField) return std::nullopt;
    std::string fitted = TrimSpaces(text);
    const std::size_t point = fitted.find('.');
    if (fitted.size() > width) {
        if (point == std::string::npos || point == 0 || point >= width) return std::nullopt;
        fitted.resize(width);
    }
    return std::string(width - fitted.size(), ' ') + fitted;
}

bool SetInputValue(Bytes& notepad, int channel, const InputScaling& scaling, std::uint8_t type,
                   std::string_view newValue, std::string_view currentValue) {
    float n = ParseNumberText(newValue);
    if (type != kShaft) n = n - ParseNumberText(currentValue) + scaling.offset;
    const std::string text = Sprintf("%f", n);
    if (text.size() > kLongestNumber) return false;
    const auto fitted = FitNumberText(text, scaling.editableWidth);
    if (!fitted) return false;
    const auto field = GetNotepadField(notepad, ChannelRecordNumber(channel), kOffsetField);
    if (!field || field->text.size() != fitted->size()) return false;
    return SetNotepadField(notepad, ChannelRecordNumber(channel), kOffsetField, *fitted);
}

}  // namespace qarv::comms
