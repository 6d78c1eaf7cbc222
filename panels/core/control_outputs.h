// The control outputs table of a packet logger (kind 17): a week of 20-minute slots, two to a byte, that switch the
// logger's four control outputs, or set a level, seen as a list of changes of state.
#pragma once

#include <optional>
#include <vector>

#include "panels/core/table_view.h"

namespace qarv::panels {

inline constexpr int kWeekSlots = 504;
inline constexpr int kSlotsPerDay = 72;
inline constexpr int kLargestChangeCount = 100;

enum class OutputLevel : std::uint8_t { High = 0, Intermediate = 1, Low = 3 };

struct SlotTime {
    int day = 0;  // 0 is Sunday.
    int hour = 0;
    int minute = 0;
};

[[nodiscard]] constexpr SlotTime TimeOfSlot(int slot) {
    return {slot / kSlotsPerDay, slot / 3 % 24, slot % 3 * 20};
}

[[nodiscard]] constexpr int SlotAt(const SlotTime& time) {
    return time.day * kSlotsPerDay + time.hour * 3 + time.minute / 20;
}

// From its slot on, the outputs keep this level.
struct StateChange {
    OutputLevel level = OutputLevel::High;
    int slot = 0;

    bool operator==(const StateChange&) const = default;
};

class ControlOutputs {
public:
    static constexpr std::size_t kWeekSize = kWeekSlots / 2;

    [[nodiscard]] static std::optional<ControlOutputs> Of(LoggerTable& table);

    [[nodiscard]] int SlotValue(int slot) const;
    [[nodiscard]] bool IsOn(int slot, int output) const { return (SlotValue(slot) >> output & 1) != 0; }
    void Toggle(int slot, int output);

    // None when a slot holds no level, or the week changes more often than the list can hold.
    [[nodiscard]] std::optional<std::vector<StateChange>> Changes() const;

    // Sorts the changes and keeps the first of several at one time, then writes the week: the last change runs on
    // over the end of the week into its start. Returns where the change at `follow` now is; none when it was dropped.
    std::optional<std::size_t> Store(std::vector<StateChange>& changes, std::optional<std::size_t> follow = {});

    void PasteFrom(const ControlOutputs& source);

private:
    explicit ControlOutputs(LoggerTable& table) : view_(table) {}

    void SetSlotValue(int slot, int value);

    TableView view_;
};

// Copies each change onto every day at the same time; a time that already has a change keeps it.
void DuplicateForEachDay(std::vector<StateChange>& changes, const std::vector<std::size_t>& selected);

}  // namespace qarv::panels
