#include "datafiles/core/item_table.h"

#include <limits>
#include <utility>

namespace qarv::datafiles {

DataHandle ItemTable::Reserve() {
    const std::size_t handle = kFirstHandle + slots_.size();
    if (handle > std::numeric_limits<std::uint16_t>::max()) return DataHandle::None;
    slots_.emplace_back();
    return static_cast<DataHandle>(handle);
}

void ItemTable::Fill(DataHandle handle, std::unique_ptr<Item> item, std::vector<DataHandle> parts) {
    slots_[PlaceOf(handle)] = {std::move(item), std::move(parts)};
}

void ItemTable::Abandon(DataHandle handle, const std::vector<DataHandle>& parts) {
    slots_[PlaceOf(handle)] = {.isTaken = false};
    while (!slots_.empty() && !slots_.back().isTaken) slots_.pop_back();
    for (const DataHandle part : parts) Close(part);
}

bool ItemTable::Close(DataHandle handle) {
    if (!Find(handle)) return false;
    Abandon(handle, std::exchange(slots_[PlaceOf(handle)].parts, {}));
    for (const Slot& slot : slots_) {
        if (slot.item) slot.item->Withdraw();
    }
    return true;
}

}  // namespace qarv::datafiles
