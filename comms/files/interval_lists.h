// Logging intervals as the logger tools' lists offer them, and their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarv::comms {

// A logging interval as a VSK logger stores it: so many units.
struct Period {
    std::uint32_t seconds = 0;
    std::uint8_t unit = 0;  // 0 seconds, 1 minutes, 2 hours.
    std::uint8_t count = 0;

    bool operator==(const Period&) const = default;
};

// The feature bits that hide groups of the interval lists.
inline constexpr std::uint8_t kNoSecondIntervals = 0x40;
inline constexpr std::uint8_t kNoHourIntervals = 0x80;

// The unit words of the lists, from the string table.
struct PeriodWords {
    std::string second = "Second", seconds = "Seconds", minute = "Minute", minutes = "Minutes", hour = "Hour",
                hours = "Hours";
};

// The entries of an interval list, in order, and their texts.
[[nodiscard]] std::vector<Period> RatePeriods(std::uint8_t flags);
[[nodiscard]] std::vector<std::string> RateTexts(std::uint8_t flags, const PeriodWords& words = {});

// The entry to select for an interval: none to leave the selection as it is, -1 to clear it.
[[nodiscard]] std::optional<int> RateIndex(std::uint32_t seconds, std::uint8_t flags);

// "1 Hour", "2 Minutes", "90 Seconds"; and the texts of 1 to 255 times a base.
[[nodiscard]] std::string FormatPeriod(std::uint32_t seconds, const PeriodWords& words = {});
[[nodiscard]] std::vector<std::string> BuildPeriodTexts(std::uint32_t baseSeconds, const PeriodWords& words = {});

}  // namespace qarv::comms
