#include "comms/files/tool_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/channel_scale.h"
#include "comms/files/data_file_writer.h"

namespace qarv::comms {
namespace {

constexpr int kNameField = 2;
constexpr std::size_t kCutName = 14;

constexpr std::uint32_t kMinute = 60;
constexpr std::uint32_t kHour = 3600;
constexpr std::uint8_t kListed[] = {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30};
constexpr std::uint8_t kListedHours[] = {1, 2, 3, 4, 6, 8, 10, 12};
constexpr int kGroupSize = 11;

std::optional<NotepadField> Field(ByteView notepad, int channel, int field) {
    return GetNotepadField(notepad, ChannelRecordNumber(channel), field);
}

std::string FirstWord(std::string_view text) {
    text = TrimLeft(text);
    return std::string(text.substr(0, text.find(' ')));
}

std::string DefaultChannelName(int channel, std::optional<int> handheldChannel) {
    return fmt::format("Channel {}", static_cast<char>('1' + handheldChannel.value_or(channel)));
}

int Clamp8(double x) {
    if (!(x >= 0)) return 0;
    return x > kByteFullScale ? kByteFullScale : static_cast<int>(x);
}

int Clamp16(double x) {
    if (!(x >= 0)) return 0;
    return x > kWordFullScale ? kWordFullScale : static_cast<int>(x);
}

}  // namespace

float GetNotepadFloat(ByteView notepad, int channel, int field) {
    const auto found = Field(notepad, channel, field);
    return FieldNumber(found ? std::optional(found->text) : std::nullopt);
}

std::string GetNotepadUnits(ByteView notepad, int channel) {
    const auto scale = Field(notepad, channel, ScaleFields::kScale);
    return scale ? UnitsWord(scale->text) : "";
}

std::pair<std::string, std::string> GetNotepadFirstWords(ByteView notepad, int channel) {
    const auto scale = Field(notepad, channel, ScaleFields::kScale);
    const auto offset = Field(notepad, channel, ScaleFields::kOffset);
    return {scale ? FirstWord(scale->text) : "", offset ? FirstWord(offset->text) : ""};
}

std::string GetToolChannelName(ByteView notepad, int channel, bool cut, std::optional<int> handheldChannel) {
    const auto name = Field(notepad, channel, kNameField);
    if (!name || name->text.empty()) return DefaultChannelName(channel, handheldChannel);
    return cut ? name->text.substr(0, kCutName) : name->text;
}

bool SetNotepadChannelName(Bytes& notepad, int channel, std::string name, bool cut) {
    const auto field = Field(notepad, channel, kNameField);
    if (!field) return false;
    if (name.empty()) name = DefaultChannelName(channel, std::nullopt);
    if (cut) name = name.substr(0, std::min(name.size(), kCutName));
    return SetNotepadField(notepad, ChannelRecordNumber(channel), kNameField, name);
}

std::optional<std::pair<std::string_view, std::uint32_t>> ParseLeadingNumber(std::string_view text) {
    text = TrimLeft(text);
    std::uint32_t number = 0;
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        number = number * 10 + static_cast<std::uint32_t>(text[digits++] - '0');
    if (number == 0) return std::nullopt;
    return std::pair{TrimLeft(text.substr(digits)), number};
}

bool IsNumberText(std::string_view text) {
    if (text.empty()) return true;
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
        if (text.empty()) return false;
    }
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<Period> RatePeriods(std::uint8_t flags) {
    std::vector<Period> periods;
    if ((flags & kNoSecondIntervals) == 0) {
        for (const std::uint8_t n : kListed) periods.push_back({n, 0, n});
    }
    for (const std::uint8_t n : kListed) periods.push_back({n * kMinute, 1, n});
    if ((flags & kNoHourIntervals) == 0) {
        for (const std::uint8_t n : kListedHours) periods.push_back({n * kHour, 2, n});
    }
    return periods;
}

std::vector<std::string> RateTexts(std::uint8_t flags, const PeriodWords& words) {
    std::vector<std::string> texts;
    for (const Period& period : RatePeriods(flags)) {
        const bool one = period.count == 1;
        const std::string& word = period.unit == 0   ? (one ? words.second : words.seconds)
                                  : period.unit == 1 ? (one ? words.minute : words.minutes)
                                                     : (one ? words.hour : words.hours);
        texts.push_back(fmt::format("{} {}", period.count, word));
    }
    return texts;
}

std::optional<int> RateIndex(std::uint32_t s, std::uint8_t flags) {
    const bool seconds = (flags & kNoSecondIntervals) == 0;
    const bool hours = (flags & kNoHourIntervals) == 0;
    const int o = seconds ? 0 : kGroupSize;
    if (s <= 30) {
        if (!seconds) return std::nullopt;
        if (s == 0) return -1;
        if (s <= 6) return static_cast<int>(s) - 1;
        return s <= 10 ? 6 : s <= 12 ? 7 : s <= 15 ? 8 : s <= 20 ? 9 : 10;
    }
    if (s <= 360) {
        const int index = static_cast<int>(s / 60) + 10 - o;
        return index < 0 ? -1 : index;
    }
    if (s <= 1800) return (s <= 600 ? 17 : s <= 720 ? 18 : s <= 900 ? 19 : s <= 1200 ? 20 : 21) - o;
    if (!hours) return std::nullopt;
    if (s <= 14400) return static_cast<int>(s / 3600) + 21 - o;
    return (s <= 21600 ? 26 : s <= 28800 ? 27 : s <= 36000 ? 28 : 29) - o;
}

std::string FormatPeriod(std::uint32_t s, const PeriodWords& words) {
    if (s % kHour == 0) return s == kHour ? "1 " + words.hour : fmt::format("{} {}", s / kHour, words.hours);
    if (s % kMinute != 0) return s <= 1 ? "1 " + words.second : fmt::format("{} {}", s, words.seconds);
    return s == kMinute ? "1 " + words.minute : fmt::format("{} {}", s / kMinute, words.minutes);
}

std::vector<std::string> BuildPeriodTexts(std::uint32_t baseSeconds, const PeriodWords& words) {
    constexpr std::uint32_t kEntries = 255;
    std::vector<std::string> texts;
    for (std::uint32_t k = 1; k <= kEntries; ++k) texts.push_back(FormatPeriod(k * baseSeconds, words));
    return texts;
}

std::optional<std::string> DataFile_FormatValue(Strategy strategy, float offset, float range, std::string_view units,
                                                ByteView record) {
    using enum Strategy;
    if (RecordSize(strategy) == 0) return std::nullopt;
    if (IsMissingRecord(strategy, record)) return "NO DATA";
    const auto values = DataFile_DecodeValue(strategy, offset, range, record);
    if (!values) return std::nullopt;
    const auto& v = *values;
    switch (strategy) {
        case Statistics:
            return Sprintf("Max: %2.2f%s Min: %2.2f%s Mean: %2.2f%s Std: %2.2f%s", v[0], units, v[1], units, v[2],
                           units, v[3], units);
        case Event:
        case HiResEvent: return std::string(units);
        case StateEvent: return record[4] == 0 ? "LOW" : record[4] == kByteFullScale ? "HIGH" : "NO DATA";
        default: return Sprintf("%2.2f%s", v[0], units);
    }
}

bool DataFile_EncodeValue(Strategy strategy, float offset, float range, ByteSpan record,
                          const std::array<float, 4>& values) {
    using enum Strategy;
    const std::size_t size = RecordSize(strategy);
    if (size == 0 || record.size() < size) return false;
    // A channel whose scaling gave no range has no full scale to code a value into.
    if (range == 0 || !std::isfinite(range)) return false;
    const auto toByte = [&](float x) { return LowByte(Clamp8((x - offset) * double{kByteFullScale} / range)); };
    const auto putWord = [&](std::size_t at, float x) {
        const auto word = static_cast<std::uint16_t>(Clamp16((x - offset) * double{kWordFullScale} / range));
        record[at] = LowByte(word);
        record[at + 1] = HighByte(word);
    };
    switch (strategy) {
        case Byte:
        case Analogue: record[0] = toByte(values[0]); break;
        case Statistics:
            for (std::size_t i = 0; i < 4; ++i) record[i] = toByte(values[i]);
            break;
        case Word:
        case Frequency:
        case Count: putWord(0, values[0]); break;
        case Event:
        case HiResEvent: record[0] = 0; break;
        case AnalogueEvent: record[4] = toByte(values[0]); break;
        case StateEvent: record[4] = LowByte(Clamp8(values[0])); break;
        case FrequencyEvent:
        case CountEvent: putWord(4, values[0]); break;
        default: return false;
    }
    return true;
}

int DaysInMonth(int month, int year) {
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

DateTime AddSecondsToDateTime(DateTime time, std::int64_t seconds) {
    constexpr std::int64_t kDay = 86400;
    std::int64_t t = time.hour * std::int64_t{kHour} + time.minute * std::int64_t{kMinute} + time.second + seconds;
    int day = time.day;
    int month = time.month;
    int year = time.year;
    while (t < 0) {
        t += kDay;
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day = DaysInMonth(month, year);
        }
    }
    for (; t >= kDay; t -= kDay) {
        if (++day > DaysInMonth(month, year)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return MakeDateTime(year, month, day, static_cast<int>(t / kHour), static_cast<int>(t / kMinute % 60),
                        static_cast<int>(t % 60));
}

}  // namespace qarv::comms
