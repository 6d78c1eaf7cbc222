#include "comms/files/interval_lists.h"

#include <fmt/format.h>

namespace qarv::comms {
namespace {

constexpr std::uint32_t kMinute = 60;
constexpr std::uint32_t kHour = 3600;
constexpr std::uint8_t kListed[] = {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30};
constexpr std::uint8_t kListedHours[] = {1, 2, 3, 4, 6, 8, 10, 12};
constexpr int kGroupSize = 11;

}  // namespace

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

}  // namespace qarv::comms
