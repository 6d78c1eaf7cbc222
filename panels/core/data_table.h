// The data table of one input of a packet logger (kinds 1 to 10, the kind being the input's data strategy): what its
// panel shows and how each entry changes its bytes.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

// The time of an alarm as the logger keeps it; none when the logger has not seen one.
struct AlarmTime {
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;  // From 1; anything else has no name.
    int year = 0;   // With its century.
};

// A logging interval in one unit, as its three fields show it; the other two fields are zero.
struct RateFields {
    int minutes = 0;
    int seconds = 0;
    int tenths = 0;
};

enum class RateField { Minutes, Seconds, Tenths };
enum class AlarmLevel { Low, High };

inline constexpr int kAlarmEvents = 6;  // Analog high, analog low, normal after each, currently high, currently low.
inline constexpr int kUnitCount = 27;

// The unit indexes that the unit list offers, in its order. 14 to 19 are kept by old tables only.
inline constexpr std::array<int, 21> kOfferedUnits{0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                   11, 12, 13, 20, 21, 22, 23, 24, 25, 26};

// The place in the unit list of a table's unit. The old cum and cuft (14 and 15) are shown as the entries of the
// same name, so that the list never stands empty; the unit changes only when the user chooses.
[[nodiscard]] std::optional<int> UnitListIndex(int unit);

class DataTable {
public:
    // The layout up to the last alarm time, and the 32-byte trailer of priorities and name.
    static constexpr std::size_t kTrailerSize = 32;
    static constexpr std::size_t kSmallestSize = 28 + kTrailerSize;
    static constexpr std::size_t kNameSize = 13;

    // None when the table is of another kind, or too short to hold what the panel shows.
    [[nodiscard]] static std::optional<DataTable> Of(LoggerTable& table);

    [[nodiscard]] int Kind() const { return view_.Kind(); }
    [[nodiscard]] int Number() const { return view_.Number(); }

    // The input's name, which also titles its window.
    [[nodiscard]] std::string Name() const;
    // Writes the default into an empty name, without marking the table.
    void FillEmptyName(std::string_view defaultName);
    // Up to 13 characters; marks the names as changed, not the settings.
    void SetName(std::string_view typed);

    // Logging interval, in tenths of a second.
    [[nodiscard]] int Interval() const { return view_.U16BigEndian(0); }
    [[nodiscard]] RateFields Rate() const;
    // A zero, negative or non-numeric entry leaves the interval as it is. Minutes stop at 109, seconds at 6553.
    void EnterRate(RateField field, std::string_view typed);

    [[nodiscard]] float Range() const;
    // What the range field shows: for a count input the value of one pulse.
    [[nodiscard]] std::string RangeText() const;
    void EnterRange(std::string_view typed);

    [[nodiscard]] int Unit() const { return view_.U8(5); }
    void SetUnit(int unit);

    // The offset that a temperature input of strategy 2 carries, in 1/254 of the range.
    [[nodiscard]] float Offset() const;

    // Empty while the range is zero.
    [[nodiscard]] std::string LevelText(AlarmLevel level) const;
    // The value is held to the range; what is too large for the byte keeps its low bits.
    void EnterLevel(AlarmLevel level, std::string_view typed);

    [[nodiscard]] std::optional<float> CurrentValue() const;
    // The current value in thousandths of its unit, for a small pressure, flow or speed.
    [[nodiscard]] bool ShowsMilli() const;
    [[nodiscard]] std::string CurrentText() const;

    // What the value's unit is per: a count input measured in volumes gives a rate per hour.
    [[nodiscard]] bool ShowsPerHour() const;

    // Both zero when the stated length leaves no room for points.
    [[nodiscard]] unsigned StoredPoints() const;
    [[nodiscard]] unsigned Capacity() const;

    [[nodiscard]] std::optional<AlarmTime> LastHighAlarm() const { return AlarmAt(18); }
    [[nodiscard]] std::optional<AlarmTime> LastLowAlarm() const { return AlarmAt(23); }

    [[nodiscard]] bool AlarmMask(int event) const { return Bit(16, event); }
    [[nodiscard]] bool DialMask(int event) const { return Bit(17, event); }
    [[nodiscard]] bool Status(int event) const { return Bit(15, event); }
    [[nodiscard]] bool IsLowPriority(int event) const;
    void ToggleAlarmMask(int event);
    void ToggleDialMask(int event);
    // Only a status that the logger has set can be cleared, and set again.
    void ToggleStatus(int event, std::uint8_t statusWhenOpened);
    void TogglePriority(int event);

    // Takes the alarm levels, masks, priorities and name of another data table; the interval, range and unit too when
    // the logger would receive them.
    void PasteFrom(const DataTable& source, bool settingsEditable);

private:
    explicit DataTable(LoggerTable& table) : view_(table) {}

    [[nodiscard]] bool Bit(std::size_t offset, int event) const;
    [[nodiscard]] std::size_t Trailer(std::size_t k) const { return view_.FromEnd(kTrailerSize, k); }
    [[nodiscard]] std::size_t PriorityAt(int event) const { return Trailer(1 + 2 * static_cast<std::size_t>(event)); }
    [[nodiscard]] std::optional<AlarmTime> AlarmAt(std::size_t offset) const;
    [[nodiscard]] float LevelValue(int raw) const;
    [[nodiscard]] bool CountsInWords() const { return Kind() == 8 || Kind() == 10; }

    TableView view_;
};

// The year that a two-digit year byte stands for.
[[nodiscard]] constexpr int FullYear(int twoDigits) {
    return twoDigits < 81 ? 2000 + twoDigits : 1900 + twoDigits;
}

}  // namespace qarv::panels
