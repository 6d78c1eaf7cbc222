// The digital inputs table of a packet logger (kind 25): eight alarm inputs with their masks and scan time from the
// logger, and a trailer of names and priorities that only the image keeps.
#pragma once

#include <optional>
#include <string>

#include "panels/core/data_table.h"
#include "panels/core/table_view.h"

namespace qarv::panels {

inline constexpr int kDigitalInputs = 8;

enum class DigitalMask { Alarm, DialOnAlarm, DialOnClear };
enum class DigitalState { Set, Clear };

class DigitalInputs {
public:
    static constexpr std::size_t kTrailerSize = 313;
    static constexpr std::size_t kLoggerPart = 99;
    static constexpr std::size_t kSmallestSize = kLoggerPart + kTrailerSize;
    static constexpr std::size_t kNameLength = 13;
    static constexpr std::size_t kStateNameLength = 8;

    [[nodiscard]] static std::optional<DigitalInputs> Of(LoggerTable& table);

    [[nodiscard]] int ScanTime() const { return view_.U8(13); }
    // A whole number of seconds from the first three characters; more than 255 keeps its low bits.
    void EnterScanTime(std::string_view typed);

    [[nodiscard]] bool IsInAlarm(int input) const { return Bit(14, input); }
    [[nodiscard]] bool IsLatched(int input) const { return Bit(15, input); }
    // Only a latch that the logger reported can be cleared, and set again.
    void ToggleLatch(int input, std::uint8_t latchedWhenOpened);
    [[nodiscard]] std::uint8_t Latches() const { return view_.U8(15); }

    [[nodiscard]] bool Mask(DigitalMask mask, int input) const { return Bit(MaskAt(mask), input); }
    void ToggleMask(DigitalMask mask, int input);

    [[nodiscard]] bool IsLowPriority(DigitalState state, int input) const;
    void TogglePriority(DigitalState state, int input);

    [[nodiscard]] std::string Name(int input) const;
    [[nodiscard]] std::string StateName(DigitalState state, int input) const;
    // Names are cut to what the logger tools show; they mark the names as changed, not the settings.
    void SetNames(int input, std::string_view name, std::string_view setName, std::string_view clearName);
    // Writes the defaults into empty names without marking the table.
    void FillEmptyNames(int input, std::string_view name, std::string_view setName, std::string_view clearName);

    [[nodiscard]] std::optional<AlarmTime> FirstIn(int input) const { return TimeAt(19 + 5 * Index(input)); }
    [[nodiscard]] std::optional<AlarmTime> LastIn(int input) const { return TimeAt(59 + 5 * Index(input)); }

    // The names, priorities, masks and scan time; never the states or times, which are the logger's.
    void PasteFrom(const DigitalInputs& source);

private:
    explicit DigitalInputs(LoggerTable& table) : view_(table) {}

    [[nodiscard]] static std::size_t Index(int input) { return static_cast<std::size_t>(input & 7); }
    [[nodiscard]] static std::size_t MaskAt(DigitalMask mask) { return 16 + static_cast<std::size_t>(mask); }
    [[nodiscard]] bool Bit(std::size_t offset, int input) const { return (view_.U8(offset) >> Index(input) & 1) != 0; }
    [[nodiscard]] std::size_t Trailer(std::size_t k) const { return view_.FromEnd(kTrailerSize, k); }
    [[nodiscard]] std::size_t PriorityAt(DigitalState state, int input) const {
        return Trailer((state == DigitalState::Set ? 1 : 17) + 2 * Index(input));
    }
    [[nodiscard]] std::size_t NameAt(int input) const { return Trailer(33 + 15 * Index(input)); }
    [[nodiscard]] std::size_t StateNameAt(DigitalState state, int input) const {
        return Trailer((state == DigitalState::Set ? 153 : 233) + 10 * Index(input));
    }
    [[nodiscard]] std::optional<AlarmTime> TimeAt(std::size_t offset) const;

    TableView view_;
};

}  // namespace qarv::panels
