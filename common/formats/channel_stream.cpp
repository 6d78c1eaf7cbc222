#include "common/formats/channel_stream.h"

namespace qarv {
namespace {

constexpr std::uint8_t kTimeMark = 0xFF;
constexpr std::uint8_t kTimeStep = 0xFE;
constexpr Seconds kTimeStepLength = 10min;

// Numbers come as two bytes of seven bits each. The top bit of the first is a sign or a state.
constexpr std::uint8_t kTopBit = 0x80;
constexpr std::uint8_t kSevenBits = 0x7F;
constexpr int kShaftTurn = 1 << 14;

constexpr int kHighState = kByteFullScale;

bool HasWordValue(Strategy strategy) {
    using enum Strategy;
    return strategy == Frequency || strategy == Count || strategy == FrequencyEvent || strategy == CountEvent;
}

}  // namespace

std::size_t LoggerSampleSize(Strategy strategy) {
    using enum Strategy;
    switch (strategy) {
        case Analogue: return 1;
        case AnalogueEvent: return 3;
        case Statistics:
        case FrequencyEvent:
        case CountEvent: return 4;
        default: return 2;
    }
}

void WriteChannelRecord(ByteWriter& out, Strategy strategy, const ChannelRecord& record) {
    if (IsTimeStamped(strategy)) {
        out.U32((static_cast<std::uint32_t>(record.index) & kEventIndexMask) | (record.halfTick ? kEventTimeFlag : 0));
    }
    if (strategy == Strategy::Statistics) {
        for (const int value : record.values) out.U8(LowByte(value));
    } else if (HasWordValue(strategy)) {
        out.I16(static_cast<std::int16_t>(record.values[0]));
    } else if (!IsPlainEvent(strategy)) {
        out.U8(LowByte(record.values[0]));
    }
}

void WriteEndOfEvents(ByteWriter& out, Strategy strategy, std::uint32_t index) {
    out.U32(index);
    if (IsPlainEvent(strategy)) {
        out.U32(kEndOfEvents);
    } else if (HasWordValue(strategy)) {
        out.I16(kMissingWord);
    } else {
        out.U8(kMissingByte);
    }
}

ChannelStream::ChannelStream(const StreamFormat& format)
    : format_(format),
      strategy_(format.source == StreamSource::HandheldFile
                    ? HandheldFileStrategy(format.settings)
                    : InputTypeToStrategy(format.settings.threshold, format.settings.type)) {
    SetBase(format.settings.start);
}

std::vector<ChannelRecord> ChannelStream::Decode(ByteView piece) {
    Append(pending_, piece);
    std::vector<ChannelRecord> records;
    ByteReader in(pending_);
    while (!in.AtEnd()) {
        const std::uint8_t first = pending_[in.Position()];
        if (ItemSize(first) > in.Remaining()) break;

        endsOnMark_ = first == kTimeMark || IsTimeStep(first);
        if (first == kTimeMark) {
            TakeTimeMark(in);
        } else if (IsTimeStep(first)) {
            in.Skip(1);
            base_ = TimeFrom(base_, kTimeStepLength);
        } else {
            records.push_back(ReadRecord(in));
        }
    }
    pending_ = ToBytes(in.Rest());
    return records;
}

std::optional<std::int64_t> ChannelStream::ClosingIndex() const {
    if (!IsTimeStamped(strategy_) || !endsOnMark_) return std::nullopt;
    return BaseIndex();
}

std::size_t ChannelStream::ItemSize(std::uint8_t firstByte) const {
    if (firstByte == kTimeMark) return kChannelSettingsSize;
    return IsTimeStep(firstByte) ? 1 : LoggerSampleSize(strategy_);
}

bool ChannelStream::IsTimeStep(std::uint8_t firstByte) const {
    return firstByte == kTimeStep && strategy_ == Strategy::HiResEvent;
}

void ChannelStream::TakeTimeMark(ByteReader& in) {
    const auto mark = ReadChannelSettings(in, format_.earliestYear);
    if (!mark) return;
    if (onTimeMark_) onTimeMark_(mark->start);
    SetBase(mark->start);
}

// Fourteen bits of time reach through ten minutes, four hours or a day, depending on the tick.
void ChannelStream::SetBase(const DateTime& time) {
    const Seconds span = strategy_ == Strategy::HiResEvent ? kTimeStepLength : format_.settings.fastEvents ? 4h : 24h;
    base_ = TimeFrom(StartOfDay(time), TimeOfDay(time) / span * span);
}

std::int64_t ChannelStream::BaseIndex() const {
    return (base_ - format_.origin) / format_.interval;
}

ChannelRecord ChannelStream::ReadRecord(ByteReader& in) const {
    ChannelRecord record = IsTimeStamped(strategy_) ? ReadEventTime(in) : ChannelRecord{};
    if (strategy_ == Strategy::Statistics) {
        for (int& value : record.values) value = in.U8();
    } else if (HasWordValue(strategy_)) {
        record.values[0] = ReadWord(in);
    } else if (strategy_ == Strategy::Analogue || strategy_ == Strategy::AnalogueEvent) {
        record.values[0] = in.U8();
    }
    return record;
}

ChannelRecord ChannelStream::ReadEventTime(ByteReader& in) const {
    const std::uint8_t high = in.U8();
    const int ticks = (high & kSevenBits) << 7 | (in.U8() & kSevenBits);
    if (strategy_ == Strategy::HiResEvent) return {.index = BaseIndex() + ticks / 2, .halfTick = ticks % 2 != 0};

    const std::int64_t ticksPerInterval = std::max<std::int64_t>(format_.interval / format_.settings.EventTick(), 1);
    const bool isHigh = strategy_ == Strategy::StateEvent && (high & kTopBit) != 0;
    return {.index = BaseIndex() + ticks / ticksPerInterval, .values = {isHigh ? kHighState : 0}};
}

int ChannelStream::ReadWord(ByteReader& in) const {
    const bool fromHandheld = format_.source == StreamSource::HandheldFile;
    const bool shaft = format_.settings.type == InputType::ShaftEncoder;
    const std::uint8_t high = in.U8();
    const std::uint8_t low = in.U8();
    const int magnitude = (high & kSevenBits) * 128 + (fromHandheld ? low & kSevenBits : low);

    if ((high & kTopBit) != 0 && !(shaft && fromHandheld)) return -magnitude;
    const bool pastHalfTurn = (high & kSevenBits) * 128 >= kShaftTurn / 2;
    return shaft && pastHalfTurn ? magnitude - kShaftTurn : magnitude;
}

}  // namespace qarv
