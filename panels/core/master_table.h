// The master data table of a packet logger (kind 0, number 0): its identity, its state, its dial-out numbers and the
// alarms of its power supplies.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

struct LoggerClock {
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;    // From 1; anything else has no name.
    int year = 0;     // With its century.
    int weekday = 0;  // 1 is Sunday; anything outside 1 to 7 has no name.
};

enum class ControlRegister { Standby, Active, Unknown };

class MasterTable {
public:
    static constexpr std::size_t kSmallestSize = 83;  // Up to the priority of the watchdog.
    static constexpr int kDialNumbers = 3;
    static constexpr std::size_t kDialNumberSize = 12;
    // The bits of the power alarms that exist, in the order of their rows; bit 6 is not used.
    static constexpr std::array<int, 7> kPowerAlarmBits{0, 2, 1, 3, 4, 5, 7};
    static constexpr int kWatchdogBit = 7;

    // None when the table is not the master table, or too short to hold what the panel shows.
    [[nodiscard]] static std::optional<MasterTable> Of(LoggerTable& table);

    [[nodiscard]] int UnitId() const { return view_.U16BigEndian(0); }
    // An entry that is no number from 0 to 65535 changes nothing.
    void EnterUnitId(std::string_view typed);

    [[nodiscard]] std::string Manufacturer() const { return view_.Text(2, 5); }
    [[nodiscard]] int MajorVersion() const { return view_.U8(7); }
    [[nodiscard]] int MinorVersion() const { return view_.U8(8); }
    [[nodiscard]] int AnalogInputs() const { return view_.U8(9); }
    [[nodiscard]] int AnalogOutputs() const { return view_.U8(10); }
    [[nodiscard]] int DigitalInputs() const { return view_.U8(11); }
    [[nodiscard]] int DigitalOutputs() const { return view_.U8(12); }
    // Codes 0 to 7 name a baud rate; others are an error.
    [[nodiscard]] int CurrentBaudCode() const { return view_.U8(13); }
    [[nodiscard]] int DefaultBaudCode() const { return view_.U8(14); }
    [[nodiscard]] ControlRegister State() const;
    [[nodiscard]] LoggerClock Clock() const;
    [[nodiscard]] int UserCount() const { return view_.U16BigEndian(62); }
    [[nodiscard]] unsigned MemoryKilobytes() const { return view_.U24BigEndian(64) / 1024; }

    [[nodiscard]] std::string DialNumber(int index) const;
    // Keeps digits and the dialling marks, up to 12; returns what was kept, which the field then shows.
    std::string EnterDialNumber(int index, std::string_view typed);

    [[nodiscard]] bool AlarmMask(int bit) const { return Bit(16, bit); }
    [[nodiscard]] bool DialMask(int bit) const { return Bit(17, bit); }
    [[nodiscard]] bool Status(int bit) const { return Bit(15, bit); }
    [[nodiscard]] bool IsLowPriority(int bit) const;
    void ToggleAlarmMask(int bit);
    void ToggleDialMask(int bit);
    void ToggleStatus(int bit, std::uint8_t statusWhenOpened);
    void TogglePriority(int bit);

    // Takes the masks and the priorities of bits 0 to 5; the dial-out numbers too on a logger of this site.
    void PasteFrom(const MasterTable& source, bool local);

private:
    explicit MasterTable(LoggerTable& table) : view_(table) {}

    [[nodiscard]] bool Bit(std::size_t offset, int bit) const { return (view_.U8(offset) >> bit & 1) != 0; }
    [[nodiscard]] static std::size_t PriorityAt(int bit) { return 67 + 2 * static_cast<std::size_t>(bit); }
    [[nodiscard]] static std::size_t DialNumberAt(int index) {
        return 19 + kDialNumberSize * static_cast<std::size_t>(index);
    }

    TableView view_;
};

// The characters of a dial-out number that the logger can dial, 't' and 'p' in capitals, up to 12.
[[nodiscard]] std::string DialableNumber(std::string_view typed);

}  // namespace qarv::panels
