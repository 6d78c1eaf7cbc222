#include "panels/core/setup_block.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/notepad.h"

namespace qarv::panels {
namespace {

constexpr std::size_t kTimeBaseValue = 97;
constexpr std::size_t kTimeBaseUnit = 98;
constexpr std::size_t kOptionSeconds = 107;
constexpr std::size_t kMemoryBanks = 465;
constexpr std::uint8_t kRotating = 0x04;
constexpr std::uint8_t kOneSecond = 0x20;
constexpr std::uint8_t kEnabledWithOption = 0x21;
constexpr std::uint8_t kEnabledTypeThree = 0x07;
constexpr int kFirstMinuteBase = 11;
constexpr int kFirstHourBase = 22;
constexpr int kDebounce = 1;
constexpr int kFlowType = 2;
constexpr int kLargestRate = 254;
constexpr int kThresholdLevels = 255;
constexpr std::uint8_t kFirstBank = 0x80;
constexpr long kBankStart = 0x8000;
constexpr int kScaleField = 4;
constexpr int kSpanField = 8;

int UnitSeconds(int unit) {
    switch (unit) {
        case 0: return 1;
        case 1: return 60;
        case 2: return 3600;
        default: return 0;
    }
}

float Number(const std::optional<NotepadField>& field) {
    return field ? static_cast<float>(LeadingDecimal(field->text).value_or(0)) : 0;
}

}  // namespace

std::uint32_t FeatureMask(const LoggerTable* identity) {
    constexpr std::size_t kFeatures = 27;
    if (identity == nullptr || identity->data.size() < kFeatures + 4) return 0;
    std::uint32_t mask = 0;
    for (std::size_t i = 4; i-- > 0;) mask = mask << 8 | identity->data[kFeatures + i];
    return mask;
}

Duration InLargestUnit(int seconds) {
    // No time at all is a whole number of hours too: a time base of 0 reads "0 hours".
    if (seconds % 3600 == 0) return {seconds / 3600, TimeUnit::Hours};
    if (seconds % 60 == 0 && seconds != 0) return {seconds / 60, TimeUnit::Minutes};
    return {seconds, TimeUnit::Seconds};
}

std::optional<SetupBlock> SetupBlock::Of(LoggerTable& table) {
    if (table.number != 2 || table.data.size() < kSmallestSize) return std::nullopt;
    return SetupBlock(table);
}

void SetupBlock::Change(std::size_t offset, std::uint8_t value) {
    view_.SetU8(offset, value);
    view_.MarkModified();
}

void SetupBlock::SetRotating(bool on) {
    const std::uint8_t flags = view_.U8(kFlags);
    Change(kFlags, static_cast<std::uint8_t>(on ? flags | kRotating : flags & ~kRotating));
}

void SetupBlock::SetOneSecondResolution(bool on) {
    const std::uint8_t flags = view_.U8(kFlags);
    Change(kFlags, static_cast<std::uint8_t>(on ? flags | kOneSecond : flags & ~kOneSecond));
}

std::optional<int> SetupBlock::TimeBase() const {
    const int unit = UnitSeconds(view_.U8(kTimeBaseUnit));
    if (unit == 0) return std::nullopt;
    return view_.U8(kTimeBaseValue) * unit;
}

// A channel that takes time to read needs a longer time base.
int SetupBlock::ShortestTimeBase() const {
    int shortest = 1;
    bool optionCounted = false;
    bool typeThreeCounted = false;
    for (int channel = 0; channel < kChannels; ++channel) {
        const std::uint8_t settings = ChannelSettings(channel);
        if (!optionCounted && (settings & kEnabledWithOption) == kEnabledWithOption) {
            shortest += view_.U8(kOptionSeconds);
            optionCounted = true;
        }
        if (!typeThreeCounted && (settings & 0x0F) == kEnabledTypeThree) {
            shortest += view_.U8(65 + 2 * Index(channel));
            typeThreeCounted = true;
        }
    }
    return shortest;
}

std::vector<int> SetupBlock::OfferedTimeBases(std::uint32_t features) const {
    const int shortest = ShortestTimeBase();
    std::vector<int> offered;
    for (int index = 0; index < static_cast<int>(kTimeBaseSeconds.size()); ++index) {
        if ((features & kNoSecondTimeBases) != 0 && index < kFirstMinuteBase) continue;
        if ((features & kNoHourTimeBases) != 0 && index >= kFirstHourBase) continue;
        if (kTimeBaseSeconds[static_cast<std::size_t>(index)] >= shortest) offered.push_back(index);
    }
    return offered;
}

void SetupBlock::ChooseTimeBase(int index) {
    if (index < 0 || index >= static_cast<int>(kTimeBaseSeconds.size())) return;
    const Duration length = InLargestUnit(kTimeBaseSeconds[static_cast<std::size_t>(index)]);
    view_.SetU8(kTimeBaseUnit, static_cast<std::uint8_t>(length.unit));
    Change(kTimeBaseValue, static_cast<std::uint8_t>(length.count));
}

unsigned SetupBlock::MemoryKilobytes(std::uint32_t features) const {
    const unsigned banks = view_.U8(kMemoryBanks);
    return (features & kBankedMemory) != 0 && banks != 0 ? 64 * banks : 32;
}

std::vector<int> SetupBlock::OfferedRates(int channel) const {
    std::vector<int> rates;
    for (int rate = TypeCode(channel) == kDebounce ? 0 : 1; rate <= kLargestRate; ++rate) rates.push_back(rate);
    return rates;
}

void SetupBlock::SetRate(int channel, int rate) {
    const int lowest = TypeCode(channel) == kDebounce ? 0 : 1;
    if (rate < lowest || rate > kLargestRate) return;
    Change(64 + 2 * Index(channel), static_cast<std::uint8_t>(rate));
}

int SetupBlock::RateBase() const {
    return view_.U8(kTimeBaseValue) * std::max(UnitSeconds(view_.U8(kTimeBaseUnit)), 1);
}

Duration SetupBlock::RateLength(int rate) const {
    return InLargestUnit(rate * RateBase());
}

bool SetupBlock::HasThresholdList(int channel, std::uint32_t features) const {
    const int type = TypeCode(channel);
    return IsEnabled(channel) && (features & kHasThresholds) != 0 && type >= 2 && type <= 5;
}

void SetupBlock::SetThreshold(int channel, int index) {
    if (index < 0 || index > kThresholdLevels) return;
    Change(ThresholdAt(channel), static_cast<std::uint8_t>(index));
}

ChannelMemory SetupBlock::Memory(int channel, std::uint32_t features) const {
    const std::size_t at = 2 * Index(channel);
    const long start = view_.U16BigEndian(400 + at);
    const long current = view_.U16BigEndian(416 + at);
    const long end = view_.U16BigEndian(432 + at);
    const bool banked = (features & kBankedMemory) != 0;
    const std::uint8_t bank = banked ? view_.U8(448 + at) : kFirstBank;
    const std::uint8_t previousBank = banked && channel > 0 ? view_.U8(446 + at) : kFirstBank;

    long available = end;
    if (Index(channel) > 0 && bank == previousBank) available -= view_.U16BigEndian(430 + at);
    if (Index(channel) == 0 && (bank & kFirstBank) != 0) available -= kBankStart;
    long used = current - start;
    if (used < 0) used += available;
    return {.available = available, .used = used, .left = available - used};
}

void SetupBlock::ToggleHighAlarm(int channel) {
    Change(AlarmsAt(channel), static_cast<std::uint8_t>(view_.U8(AlarmsAt(channel)) ^ 0x02));
}

void SetupBlock::ToggleLowAlarm(int channel) {
    Change(AlarmsAt(channel), static_cast<std::uint8_t>(view_.U8(AlarmsAt(channel)) ^ 0x01));
}

std::vector<std::optional<float>> ThresholdLevels(const SetupBlock& setup, int channel, ByteView notepad) {
    const int record = ChannelRecordNumber(channel);
    const auto scale = GetNotepadField(notepad, record, kScaleField);
    if (!scale) return {};
    const auto span = GetNotepadField(notepad, record, kSpanField);
    const std::string spanText = span ? span->text : std::string();
    const float scaleNumber = Number(scale);
    const float spanNumber = Number(span);

    const bool hourly = setup.TypeCode(channel) == kFlowType && !spanText.empty() && !spanText.starts_with('/');
    const auto period = static_cast<float>(setup.Rate(channel) * setup.RateBase());

    std::vector<std::optional<float>> levels;
    for (int level = 1; level <= kThresholdLevels; ++level) {
        const auto p = static_cast<float>(level);
        if (setup.TypeCode(channel) != kFlowType) {
            levels.push_back(spanNumber == 0 ? std::nullopt : std::optional(p * scaleNumber / spanNumber));
        } else if (hourly) {
            if (period == 0 || spanNumber == 0) {
                levels.emplace_back();
            } else {
                levels.push_back(p * 3600 / period * scaleNumber / spanNumber);
            }
        } else {
            levels.push_back(p * scaleNumber);
        }
    }
    return levels;
}

std::string ThresholdUnits(ByteView notepad, int channel) {
    const auto scale = GetNotepadField(notepad, ChannelRecordNumber(channel), kScaleField);
    if (!scale) return {};
    std::string_view text = scale->text;
    while (!text.empty() && (IsDigit(text.front()) || text.front() == '.' || text.front() == ' '))
        text.remove_prefix(1);
    return std::string(TrimRight(text));
}

}  // namespace qarv::panels
