#include "panels/core/data_table.h"

#include <algorithm>
#include <cmath>

#include "common/base/text.h"
#include "common/formats/logger_float.h"
#include "panels/core/value_text.h"

namespace qarv::panels {
namespace {

constexpr std::size_t kRange = 2;
constexpr std::size_t kUnit = 5;
constexpr std::size_t kStorePointer = 6;
constexpr std::size_t kLowLevel = 8;
constexpr std::size_t kHighLevel = 9;
constexpr std::size_t kSample = 10;
constexpr std::size_t kOffset = 14;
constexpr std::size_t kStatus = 15;
constexpr std::size_t kAlarmMask = 16;
constexpr std::size_t kDialMask = 17;
constexpr std::size_t kTrailerName = 17;
constexpr std::uint16_t kLowPriority = 0x8000;

// Where the stored points begin, counted in the table's stated length.
constexpr unsigned kFirstPoint = 38;

// A pulse input keeps its range as the value of one pulse times the largest count.
constexpr float kCountFullScale = 32766;
constexpr float kByteFullScale = 254;
constexpr float kUnsignedWordFullScale = 65534;  // A type 4 sample is a word without sign.

constexpr int kLongestMinutes = 109;  // 65400 tenths, the most that fits.
constexpr int kLongestSeconds = 6553;
constexpr int kTenthsPerMinute = 600;
constexpr int kTenthsPerSecond = 10;
constexpr float kTenthsPerHour = 36000;

constexpr int kUnitDegreesC = 8;
constexpr int kUnitDegreesR = 11;
constexpr int kUnitDegrees = 22;
constexpr int kUnitCubicMetres = 20;
constexpr int kUnitCubicFeet = 21;
constexpr int kLastMilliUnit = 5;  // Pressures, flows and speeds.

bool IsDataKind(int kind) {
    return kind >= 1 && kind <= 10;
}

float TypedNumber(std::string_view typed) {
    return static_cast<float>(LeadingDecimal(typed).value_or(0));
}

unsigned RecordSize(int kind) {
    switch (kind) {
        case 3: return 4;
        case 4:
        case 8:
        case 10: return 2;
        default: return 1;
    }
}

unsigned PointsIn(unsigned length, int kind) {
    return length >= kFirstPoint ? (length - kFirstPoint) / RecordSize(kind) : 0;
}

}  // namespace

std::optional<DataTable> DataTable::Of(LoggerTable& table) {
    if (!IsDataKind(table.kind) || table.data.size() < kSmallestSize) return std::nullopt;
    return DataTable(table);
}

std::string DataTable::Name() const {
    return view_.Text(Trailer(kTrailerName), kNameSize);
}

void DataTable::FillEmptyName(std::string_view defaultName) {
    if (!Name().empty()) return;
    view_.Fill(Trailer(kTrailerName), kTrailerSize - kTrailerName, 0);
    view_.SetText(Trailer(kTrailerName), kNameSize, defaultName);
}

void DataTable::SetName(std::string_view typed) {
    view_.SetText(Trailer(kTrailerName), kNameSize + 1, typed.substr(0, kNameSize));
    view_.SetFlags(kNamesChanged | kDataTableNamesChanged);
}

RateFields DataTable::Rate() const {
    const int tenths = Interval();
    if (tenths % kTenthsPerSecond != 0) return {.tenths = tenths};
    const int seconds = tenths / kTenthsPerSecond;
    if (seconds % 60 != 0) return {.seconds = seconds};
    return {.minutes = seconds / 60};
}

void DataTable::EnterRate(RateField field, std::string_view typed) {
    const std::int64_t number = LeadingInteger(typed).value_or(0);
    // Zero, a negative number or a word keeps the interval: wrapped to 16 bits, "-5" minutes would send the logger
    // an interval of 62536 tenths.
    if (number <= 0) return;
    std::int64_t tenths = number;
    if (field == RateField::Minutes) tenths = std::min<std::int64_t>(number, kLongestMinutes) * kTenthsPerMinute;
    if (field == RateField::Seconds) tenths = std::min<std::int64_t>(number, kLongestSeconds) * kTenthsPerSecond;
    view_.SetU16BigEndian(0, static_cast<std::uint16_t>(tenths));
    view_.MarkModified();
}

float DataTable::Range() const {
    return DecodeLoggerFloat({view_.U8(kRange), view_.U8(kRange + 1), view_.U8(kRange + 2)});
}

std::string DataTable::RangeText() const {
    return FormatLoggerValue(Kind() == 10 ? Range() / kCountFullScale : Range());
}

void DataTable::EnterRange(std::string_view typed) {
    const float value = Kind() == 10 ? TypedNumber(typed) * kCountFullScale : TypedNumber(typed);
    const LoggerFloat bytes = EncodeLoggerFloat(value);
    for (std::size_t i = 0; i < bytes.size(); ++i) view_.SetU8(kRange + i, bytes[i]);
    view_.MarkModified();
}

std::optional<int> UnitListIndex(int unit) {
    constexpr int kOldVolumes = 14;
    constexpr int kVolumes = 20;
    if (unit == kOldVolumes || unit == kOldVolumes + 1) unit += kVolumes - kOldVolumes;
    const auto found = std::find(kOfferedUnits.begin(), kOfferedUnits.end(), unit);
    if (found == kOfferedUnits.end()) return std::nullopt;
    return static_cast<int>(found - kOfferedUnits.begin());
}

void DataTable::SetUnit(int unit) {
    if (std::find(kOfferedUnits.begin(), kOfferedUnits.end(), unit) == kOfferedUnits.end()) return;
    view_.SetU8(kUnit, static_cast<std::uint8_t>(unit));
    view_.MarkModified();
}

float DataTable::Offset() const {
    const int unit = Unit();
    const bool temperature = (unit >= kUnitDegreesC && unit <= kUnitDegreesR) || unit == kUnitDegrees;
    if (Kind() != 2 || !temperature) return 0;
    return static_cast<float>(static_cast<std::int8_t>(view_.U8(kOffset))) * Range() / kByteFullScale;
}

float DataTable::LevelValue(int raw) const {
    const auto counts = static_cast<float>(raw);
    if (CountsInWords()) return counts / kCountFullScale * Range() + Offset();
    return counts * Range() / kByteFullScale + Offset();
}

std::string DataTable::LevelText(AlarmLevel level) const {
    if (Range() == 0) return {};
    return FormatLoggerValue(LevelValue(view_.U8(level == AlarmLevel::Low ? kLowLevel : kHighLevel)));
}

void DataTable::EnterLevel(AlarmLevel level, std::string_view typed) {
    const float range = Range();
    if (range == 0) return;
    const float offset = Offset();
    const float value =
        std::clamp(TypedNumber(typed), std::min(offset, range + offset), std::max(offset, range + offset));
    const float scale = CountsInWords() ? kCountFullScale : kByteFullScale;
    const auto raw = static_cast<std::int64_t>((value - offset) * scale / range);
    view_.SetU8(level == AlarmLevel::Low ? kLowLevel : kHighLevel, LowByte(static_cast<std::uint32_t>(raw)));
    view_.MarkModified();
}

std::optional<float> DataTable::CurrentValue() const {
    const float range = Range();
    if (range == 0) return std::nullopt;
    const auto word = static_cast<float>(view_.U16BigEndian(kSample));
    switch (Kind()) {
        case 4: return Offset() + word * range / kUnsignedWordFullScale;
        case 8: return Offset() + word * range / kCountFullScale;
        case 10: {
            if (Interval() == 0) return 0.0F;
            return (word * range / kCountFullScale + Offset()) / static_cast<float>(Interval()) * kTenthsPerHour;
        }
        default: return static_cast<float>(view_.U8(kSample)) * range / kByteFullScale + Offset();
    }
}

bool DataTable::ShowsMilli() const {
    const auto value = CurrentValue();
    return value && std::fabs(*value) < 1 && Unit() <= kLastMilliUnit;
}

std::string DataTable::CurrentText() const {
    const auto value = CurrentValue();
    if (!value) return {};
    return FormatLoggerValue(ShowsMilli() ? *value * 1000 : *value);
}

bool DataTable::ShowsPerHour() const {
    return Kind() == 10 && (Unit() == kUnitCubicMetres || Unit() == kUnitCubicFeet);
}

unsigned DataTable::StoredPoints() const {
    return PointsIn(view_.U16BigEndian(kStorePointer), Kind());
}

unsigned DataTable::Capacity() const {
    return PointsIn(view_.StatedLength(), Kind());
}

std::optional<AlarmTime> DataTable::AlarmAt(std::size_t offset) const {
    AlarmTime time{.minute = view_.U8(offset),
                   .hour = view_.U8(offset + 1),
                   .day = view_.U8(offset + 2),
                   .month = view_.U8(offset + 3),
                   .year = view_.U8(offset + 4)};
    if (time.minute == 0 && time.hour == 0 && time.day == 0 && time.month == 0 && time.year == 0) return std::nullopt;
    time.year = FullYear(time.year);
    return time;
}

bool DataTable::Bit(std::size_t offset, int event) const {
    return (view_.U8(offset) >> event & 1) != 0;
}

bool DataTable::IsLowPriority(int event) const {
    return (view_.U16(PriorityAt(event)) & kLowPriority) != 0;
}

void DataTable::ToggleAlarmMask(int event) {
    view_.FlipBit(kAlarmMask, event);
    view_.MarkModified();
}

void DataTable::ToggleDialMask(int event) {
    view_.FlipBit(kDialMask, event);
    view_.MarkModified();
}

void DataTable::ToggleStatus(int event, std::uint8_t statusWhenOpened) {
    if ((statusWhenOpened >> event & 1) == 0) return;
    view_.FlipBit(kStatus, event);
    view_.MarkModified();
}

void DataTable::TogglePriority(int event) {
    view_.SetU16(PriorityAt(event), view_.U16(PriorityAt(event)) ^ kLowPriority);
    view_.SetFlags(kNamesChanged);
}

void DataTable::PasteFrom(const DataTable& source, bool settingsEditable) {
    view_.CopyFrom(source.view_, kLowLevel, 2);
    view_.CopyFrom(source.view_, kAlarmMask, 2);
    if (settingsEditable) view_.CopyFrom(source.view_, 0, kUnit + 1);
    view_.CopyFrom(source.view_, source.Trailer(0), Trailer(0), kTrailerSize);
    view_.MarkModified();
}

}  // namespace qarv::panels
