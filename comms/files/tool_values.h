// Small helpers of the logger tools: the fields of a channel's notepad record, logging intervals as the lists offer
// them, one data file record as text and back, and the calendar of the logger's clock.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "common/formats/data_file.h"
#include "common/formats/dates.h"
#include "common/formats/notepad.h"

namespace qarv::comms {

// Notepad fields of a channel (from 0).
[[nodiscard]] float GetNotepadFloat(ByteView notepad, int channel, int field);
[[nodiscard]] std::string GetNotepadUnits(ByteView notepad, int channel);

// The first word of the scale field and of the offset field; each empty when its field is missing.
[[nodiscard]] std::pair<std::string, std::string> GetNotepadFirstWords(ByteView notepad, int channel);

// The channel's name, or "Channel 2" for channel 1 (or for the handheld's channel, while a handheld is read).
[[nodiscard]] std::string GetToolChannelName(ByteView notepad, int channel, bool cut,
                                             std::optional<int> handheldChannel = std::nullopt);

// Writes the name over the channel's name field; the name must have the field's length (callers pad it). An empty
// name is first replaced by the default one.
[[nodiscard]] bool SetNotepadChannelName(Bytes& notepad, int channel, std::string name, bool cut);

// The text after a leading decimal number and blanks, and the number; none without a number, or for 0.
[[nodiscard]] std::optional<std::pair<std::string_view, std::uint32_t>> ParseLeadingNumber(std::string_view text);

// An optional sign, then digits and at most one point. An empty text and a lone point are numbers, a lone sign is not.
[[nodiscard]] bool IsNumberText(std::string_view text);
[[nodiscard]] std::string TrimSpaces(std::string_view text);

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

// A record as the tools show it: "12.50m", "Max: ...", "HIGH", "NO DATA". None for an unknown strategy.
[[nodiscard]] std::optional<std::string> DataFile_FormatValue(Strategy strategy, float offset, float range,
                                                              std::string_view units, ByteView record);

// Writes values into a record of the strategy, within its full scale and never as its missing marker. The time of an
// event record is left alone. False, with the record untouched, for an unknown strategy or a range of 0.
[[nodiscard]] bool DataFile_EncodeValue(Strategy strategy, float offset, float range, ByteSpan record,
                                        const std::array<float, 4>& values);

// The Gregorian calendar, as the logger tools count it; months outside 1 to 12 have 31 days.
[[nodiscard]] int DaysInMonth(int month, int year);
[[nodiscard]] DateTime AddSecondsToDateTime(DateTime time, std::int64_t seconds);

}  // namespace qarv::comms
