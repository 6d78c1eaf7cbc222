#include "common/formats/channel_scale.h"

#include <algorithm>
#include <limits>

#include "common/base/text.h"
#include "common/formats/notepad.h"

namespace qarv {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr double kStateRange = 25;
constexpr double kShaftCountsPerTurn = 256;
constexpr std::size_t kLongestUnitsWord = 9;

float Narrow(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

std::string_view SkipAny(std::string_view text, std::string_view characters) {
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::optional<double> SecondsInUnit(std::string_view text) {
    switch (text.empty() ? '\0' : text.front()) {
        case 'd': return 24 * kSecondsPerHour;
        case 'h': return kSecondsPerHour;
        case 'm': return 60;
        case 's': return 1;
        default: return std::nullopt;
    }
}

bool CountsPulses(InputType type) {
    return type == InputType::Event || type == InputType::Count || type == InputType::HiResEvent;
}

int FullScale(InputType type) {
    return type == InputType::Analogue || type == InputType::Statistics ? kByteFullScale : kWordFullScale;
}

double IntervalsPerHour(Tenths interval) {
    return kSecondsPerHour * 10 / static_cast<double>(interval.count());
}

struct Rate {
    double factor = 1;
    std::string suffix;     // For the units.
    bool isSensor = false;  // The pulses stand for a measurement, with a span and a zero, rather than for a flow.
};

Rate ReadRate(std::string text, Tenths interval, NumberedRate numbered) {
    if (text.empty()) return {};
    if (text.front() != '/') return {.factor = IntervalsPerHour(interval), .isSensor = true};

    std::size_t letter = 1;
    double times = 1;
    if (const auto number = LeadingInteger(text.substr(1)); numbered == NumberedRate::AsWritten && number > 0) {
        letter = text.find_first_not_of(" 0123456789", 1);
        times = static_cast<double>(*number);
    }
    const auto unit = letter < text.size() ? SecondsInUnit(ToLower(text.substr(letter))) : std::nullopt;
    if (!unit) return {kSecondsPerHour, text};
    text[letter] = ToLower(text[letter]);
    return {times * *unit, text};
}

// A span of 0 says nothing about the sensor, so the raw counts are kept.
ChannelScale SensorScale(InputType type, const ScaleFields& fields, double factor) {
    if (FieldNumber(fields.span) == 0) return {.range = static_cast<float>(FullScale(type))};
    const double gain = static_cast<double>(FieldNumber(fields.scale)) / FieldNumber(fields.span);
    return {.range = Narrow(gain * factor * FullScale(type)),
            .offset = Narrow(FieldNumber(fields.offset) - FieldNumber(fields.zero) * gain),
            .perCount = gain * factor};
}

ChannelScale ShaftScale(const ScaleFields& fields) {
    const double gain = FieldNumber(fields.scale) / kShaftCountsPerTurn;
    return {.range = Narrow(gain * kWordFullScale), .offset = FieldNumber(fields.offset), .perCount = gain};
}

// An event can stand for several pulses.
double PulsesPerCount(const ChannelSettings& settings) {
    return settings.type == InputType::Count ? 1 : std::max<int>(settings.multiplier, 1);
}

std::optional<ChannelScale> FlowScale(const ChannelSettings& settings, const ScaleFields& fields, Tenths interval,
                                      double factor) {
    const Tenths counted = settings.type == InputType::Count && settings.threshold ? settings.Period() : interval;
    if (counted == 0s) return std::nullopt;
    const auto seconds = static_cast<double>(std::max<std::int64_t>(counted / 1s, 1));
    const double range = FieldNumber(fields.scale) * double{kWordFullScale} * factor * PulsesPerCount(settings);
    return ChannelScale{.range = Narrow(range / seconds), .perCount = factor};
}

std::string HandheldUnits(const ScaleFields& fields) {
    const std::string text = fields.scale.value_or("");
    return std::string(TrimRight(SkipAny(text, "0123456789 +-.")).substr(0, kLongestUnitsWord));
}

ChannelScale HandheldFlowScale(const ChannelSettings& settings, const ScaleFields& fields, Tenths interval,
                               std::string units) {
    double perPulse = kSecondsPerHour;
    if (fields.scale) perPulse = FieldNumber(fields.scale);
    if (!units.empty()) {
        const std::string rate = fields.span.value_or("");
        const bool named = rate.starts_with('/') && SecondsInUnit(rate.substr(1));
        const std::string unit = named ? rate.substr(1, 1) : "h";
        perPulse *= SecondsInUnit(unit).value_or(1);
        units += "/" + unit;
    }
    const double range = perPulse * kWordFullScale * 10 / static_cast<double>(interval.count());
    return {.units = units, .range = Narrow(range * PulsesPerCount(settings))};
}

}  // namespace

ScaleFields ReadScaleFields(ByteView notepad, int channel) {
    const auto text = [&](int number) -> std::optional<std::string> {
        const auto field = GetNotepadField(notepad, ChannelRecordNumber(channel), number);
        if (!field) return std::nullopt;
        return field->text;
    };
    return {text(ScaleFields::kScale), text(ScaleFields::kOffset), text(ScaleFields::kSpan), text(ScaleFields::kZero)};
}

float FieldNumber(const std::optional<std::string>& field) {
    return Narrow(LeadingDecimal(field.value_or("")).value_or(0));
}

std::string UnitsWord(std::string_view scaleField) {
    const std::string_view rest = SkipAny(SkipAny(SkipAny(scaleField, " "), "0123456789.+-E"), " ");
    return std::string(rest.substr(0, std::min(rest.find(' '), kLongestUnitsWord)));
}

std::optional<ChannelScale> CalculateOffsetRangeUnits(const ChannelSettings& settings, const ScaleFields& fields,
                                                      NumberedRate numbered) {
    const auto interval = DownloadInterval(settings);
    if (!interval) return std::nullopt;
    if (settings.type == InputType::State) return ChannelScale{.range = kStateRange};

    const std::string units = UnitsWord(fields.scale.value_or(""));
    Rate rate;
    if (CountsPulses(settings.type)) {
        rate = ReadRate(fields.span.value_or(units).substr(0, kUnitsSize - units.size()), *interval, numbered);
    }

    std::optional<ChannelScale> scale;
    if (settings.type == InputType::ShaftEncoder) {
        scale = ShaftScale(fields);
    } else if (CountsPulses(settings.type) && !(settings.type == InputType::Count && rate.isSensor)) {
        scale = FlowScale(settings, fields, *interval, rate.factor);
    } else {
        scale = SensorScale(settings.type, fields, rate.factor);
    }
    if (scale) scale->units = units + rate.suffix;
    return scale;
}

ChannelScale HandheldFileScale(const ChannelSettings& settings, const ScaleFields& fields, Tenths interval) {
    if (settings.type == InputType::State) return {.range = kStateRange};

    const std::string units = HandheldUnits(fields);
    const bool countsSensor =
        settings.type == InputType::Count && !units.empty() && fields.span && !fields.span->starts_with('/');
    if (CountsPulses(settings.type) && !countsSensor) return HandheldFlowScale(settings, fields, interval, units);

    ChannelScale scale{.range = static_cast<float>(FullScale(settings.type))};
    if (fields.scale && fields.offset) {
        scale = settings.type == InputType::ShaftEncoder
                    ? ShaftScale(fields)
                    : SensorScale(settings.type, fields, countsSensor ? IntervalsPerHour(interval) : 1);
    }
    scale.units = units;
    return scale;
}

}  // namespace qarv
