// The open series, by handle.
#pragma once

#include <memory>
#include <vector>

#include "datafiles/api/data_library.h"

namespace qarv::datafiles {

// A data file, a handheld-route file, a part list or a node of a sum.
class Item {
public:
    explicit Item(DataInfo info) : info_(std::move(info)) {}
    virtual ~Item() = default;

    // The request's next index is 0 on entry.
    [[nodiscard]] virtual double Read(std::int64_t index, const SampleRequest& request) = 0;

    // Describe adds what changes with reading.
    [[nodiscard]] const DataInfo& Info() const { return info_; }
    [[nodiscard]] virtual DataInfo Describe() const { return info_; }

    // All the records of a handheld-route file, as a data file would hold them.
    [[nodiscard]] virtual ByteView DecodedRecords() const { return {}; }

    void SetRunningValue(std::int16_t value) { info_.runningValue = value; }

private:
    DataInfo info_;
};

class ItemTable {
public:
    // One more than the highest handle in use; None when the handles have run out. Nothing can be found or closed under
    // it until Fill or Abandon.
    [[nodiscard]] DataHandle Reserve();

    // The parts close with the item.
    void Fill(DataHandle handle, std::unique_ptr<Item> item, std::vector<DataHandle> parts);
    void Abandon(DataHandle handle, const std::vector<DataHandle>& parts);

    bool Close(DataHandle handle);

    [[nodiscard]] Item* Find(DataHandle handle) const {
        const std::size_t place = PlaceOf(handle);
        return place < slots_.size() ? slots_[place].item.get() : nullptr;
    }

    [[nodiscard]] double Read(DataHandle handle, std::int64_t index, const SampleRequest& request) const {
        if (request.nextIndex) *request.nextIndex = 0;
        Item* item = Find(handle);
        return item ? item->Read(index, request) : kMissingSample;
    }

private:
    static constexpr std::size_t kFirstHandle = 1000;

    struct Slot {
        std::unique_ptr<Item> item;
        std::vector<DataHandle> parts;
        bool isTaken = true;
    };

    static std::size_t PlaceOf(DataHandle handle) { return static_cast<std::size_t>(handle) - kFirstHandle; }

    std::vector<Slot> slots_;  // The last one is taken.
};

}  // namespace qarv::datafiles
