#include "panels/core/control_outputs.h"

#include <algorithm>

namespace qarv::panels {
namespace {

constexpr int kControlOutputsKind = 17;
constexpr int kLargestDuplicated = 15;
constexpr int kDays = 7;

bool IsLevel(int value) {
    return value == 0 || value == 1 || value == 3;
}

}  // namespace

std::optional<ControlOutputs> ControlOutputs::Of(LoggerTable& table) {
    if (table.kind != kControlOutputsKind || table.data.size() < kWeekSize) return std::nullopt;
    return ControlOutputs(table);
}

int ControlOutputs::SlotValue(int slot) const {
    const std::uint8_t byte = view_.U8(static_cast<std::size_t>(slot / 2));
    return slot % 2 == 0 ? byte & 0x0F : byte >> 4;
}

void ControlOutputs::SetSlotValue(int slot, int value) {
    const auto offset = static_cast<std::size_t>(slot / 2);
    const std::uint8_t byte = view_.U8(offset);
    view_.SetU8(offset, static_cast<std::uint8_t>(slot % 2 == 0 ? (byte & 0xF0) | value : (byte & 0x0F) | value << 4));
}

void ControlOutputs::Toggle(int slot, int output) {
    if (slot < 0 || slot >= kWeekSlots || output < 0 || output > 3) return;
    SetSlotValue(slot, SlotValue(slot) ^ 1 << output);
    view_.MarkModified();
}

std::optional<std::vector<StateChange>> ControlOutputs::Changes() const {
    std::vector<StateChange> changes;
    int previous = SlotValue(kWeekSlots - 1);
    for (int slot = 0; slot < kWeekSlots; ++slot) {
        const int value = SlotValue(slot);
        if (!IsLevel(value)) return std::nullopt;
        if (value != previous) {
            if (changes.size() == kLargestChangeCount) return std::nullopt;
            changes.push_back({static_cast<OutputLevel>(value), slot});
        }
        previous = value;
    }
    if (changes.empty()) changes.push_back({static_cast<OutputLevel>(previous), 0});
    return changes;
}

std::optional<std::size_t> ControlOutputs::Store(std::vector<StateChange>& changes, std::optional<std::size_t> follow) {
    struct Placed {
        StateChange change;
        bool followed;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].slot >= 0 && changes[i].slot < kWeekSlots) placed.push_back({changes[i], follow == i});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.change.slot < b.change.slot; });
    const auto sameSlot = [](const Placed& a, const Placed& b) { return a.change.slot == b.change.slot; };
    placed.erase(std::unique(placed.begin(), placed.end(), sameSlot), placed.end());

    changes.clear();
    std::optional<std::size_t> followed;
    for (const Placed& entry : placed) {
        if (entry.followed) followed = changes.size();
        changes.push_back(entry.change);
    }

    auto level = changes.empty() ? OutputLevel::High : changes.back().level;
    auto next = changes.begin();
    for (int slot = 0; slot < kWeekSlots; ++slot) {
        if (next != changes.end() && next->slot == slot) level = (next++)->level;
        SetSlotValue(slot, static_cast<int>(level));
    }
    view_.MarkModified();
    return followed;
}

void ControlOutputs::PasteFrom(const ControlOutputs& source) {
    view_.CopyFrom(source.view_, 0, kWeekSize);
    view_.MarkModified();
}

void DuplicateForEachDay(std::vector<StateChange>& changes, const std::vector<std::size_t>& selected) {
    const std::vector<StateChange> originals = changes;
    int duplicated = 0;
    for (const std::size_t index : selected) {
        if (index >= originals.size() || duplicated++ == kLargestDuplicated) break;
        const StateChange& change = originals[index];
        for (int day = 0; day < kDays; ++day) {
            if (changes.size() == kLargestChangeCount) return;
            changes.push_back({change.level, change.slot % kSlotsPerDay + kSlotsPerDay * day});
        }
    }
}

}  // namespace qarv::panels
