#include "common/formats/channel_settings.h"

namespace qarv {

int FullYear(int twoDigits, int earliestYear) {
    constexpr int kFirstCentury = 1800;
    int year = kFirstCentury + twoDigits;
    while (year < earliestYear) year += 100;
    return year;
}

void ChannelSettings::SetTypeByte(std::uint8_t byte) {
    constexpr std::uint8_t kFastEvents = 0x80;
    type = static_cast<InputType>(byte >> 1 & 7);
    fastEvents = (byte & kFastEvents) != 0;
}

Tenths ChannelSettings::Period() const {
    const Seconds one = unit == IntervalUnit::Hour ? 3600s : unit == IntervalUnit::Minute ? 60s : 1s;
    return one * count * multiplier;
}

std::optional<ChannelSettings> ReadChannelSettings(ByteReader& in, int earliestYear) {
    ChannelSettings settings;
    settings.start.year = static_cast<std::uint16_t>(FullYear(in.Skip(1).U8(), earliestYear));
    settings.start.month = in.U8();
    settings.start.day = in.U8();
    settings.start.second = in.U8();
    settings.start.minute = in.U8();
    settings.start.hour = in.U8();
    settings.count = in.U8();
    settings.unit = IntervalUnit{in.U8()};
    settings.multiplier = in.U8();
    settings.threshold = in.Skip(1).U8() != 0;
    settings.SetTypeByte(in.Skip(1).U8());
    settings.channel = in.Skip(1).U8();
    if (!in.Ok()) return std::nullopt;
    return settings;
}

Strategy InputTypeToStrategy(bool threshold, InputType type) {
    switch (type) {
        case InputType::Event: return Strategy::Event;
        case InputType::State: return Strategy::StateEvent;
        case InputType::Count: return threshold ? Strategy::CountEvent : Strategy::Count;
        case InputType::Frequency: return threshold ? Strategy::FrequencyEvent : Strategy::Frequency;
        case InputType::Analogue: return threshold ? Strategy::AnalogueEvent : Strategy::Analogue;
        case InputType::ShaftEncoder: return Strategy::Frequency;
        case InputType::Statistics: return Strategy::Statistics;
        case InputType::HiResEvent: return Strategy::HiResEvent;
    }
    return {};
}

std::optional<Tenths> DownloadInterval(const ChannelSettings& settings) {
    if (settings.type == InputType::HiResEvent) return Tenths{1};
    if (settings.type == InputType::Event || settings.type == InputType::State || settings.threshold) {
        return settings.EventTick();
    }
    if (settings.Period() == 0s || settings.Period() > 1h) return std::nullopt;
    return settings.Period();
}

Strategy HandheldFileStrategy(const ChannelSettings& settings) {
    const bool shaft = settings.type == InputType::ShaftEncoder;
    return InputTypeToStrategy(settings.threshold, shaft ? InputType::Frequency : settings.type);
}

std::optional<Tenths> HandheldFileInterval(const ChannelSettings& settings) {
    constexpr Tenths kLongest{0xFFFF};
    if (settings.type == InputType::HiResEvent) return Tenths{1};
    if (settings.type == InputType::Event) return settings.EventTick();

    const Tenths shortest = IsTimeStamped(HandheldFileStrategy(settings)) ? settings.EventTick() : Tenths{1};
    const Tenths period = settings.Period();
    if (settings.unit > IntervalUnit::Hour || period < shortest || period > kLongest) return std::nullopt;
    return period;
}

}  // namespace qarv
