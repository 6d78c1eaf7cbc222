// The open series, by handle.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "datafiles/api/data_library.h"
#include "datafiles/core/raw_values.h"

namespace qarv::datafiles {

// Samples that an item has in memory: records of the plainest kinds as the file holds them, or the values of a sum
// worked out ahead. Viewers ask for every sample singly, and one of these is read without a call.
struct LentSamples {
    enum class Form : std::uint8_t { None, Bytes, SignedWords, Values };

    Form form = Form::None;
    Edition edition = Edition::Current;
    const std::uint8_t* records = nullptr;  // Those of the indexes from `first` to before `end`.
    std::int64_t first = 0;
    std::int64_t end = 0;
    const double* values = nullptr;  // The same, for Values.
};

// A data file, a handheld-route file, a part list or a node of a sum.
class Item {
public:
    explicit Item(DataInfo info) : info_(std::move(info)) {}
    virtual ~Item() = default;

    // The request's next index is 0 on entry.
    [[nodiscard]] virtual double Read(std::int64_t index, const SampleRequest& request) = 0;

    // What Read would give, when the sample is among those lent.
    [[nodiscard]] std::optional<double> LentSample(std::int64_t index) const {
        if (index < lent_.first || index >= lent_.end) return std::nullopt;
        const auto place = static_cast<std::size_t>(index - lent_.first);
        if (lent_.form == LentSamples::Form::Bytes) return ByteValue(lent_.records[place]);
        if (lent_.form == LentSamples::Form::Values) return lent_.values[place];
        const std::uint8_t* word = lent_.records + 2 * place;
        return WordValue(static_cast<std::int16_t>(word[0] | word[1] << 8), lent_.edition);
    }

    // Describe adds what changes with reading.
    [[nodiscard]] const DataInfo& Info() const { return info_; }
    [[nodiscard]] virtual DataInfo Describe() const { return info_; }

    // All the records of a handheld-route file, as a data file would hold them.
    [[nodiscard]] virtual ByteView DecodedRecords() const { return {}; }

    void SetRunningValue(std::int16_t value) { info_.runningValue = value; }

    // What a sum lent may hang on an item that has gone.
    void Withdraw() { lent_ = {}; }

protected:
    // Valid until the next call of Read; lending nothing is always right.
    void Lend(const LentSamples& samples) { lent_ = samples; }

private:
    DataInfo info_;
    LentSamples lent_;
};

class ItemTable {
public:
    // One more than the highest handle in use; None when the handles have run out. Nothing can be found or closed under
    // it until Fill or Abandon.
    [[nodiscard]] DataHandle Reserve();

    // The parts close with the item.
    void Fill(DataHandle handle, std::unique_ptr<Item> item, std::vector<DataHandle> parts);
    void Abandon(DataHandle handle, const std::vector<DataHandle>& parts);

    // Every item withdraws what it lent.
    bool Close(DataHandle handle);

    [[nodiscard]] Item* Find(DataHandle handle) const {
        const std::size_t place = PlaceOf(handle);
        return place < slots_.size() ? slots_[place].item.get() : nullptr;
    }

    [[nodiscard]] double Read(DataHandle handle, std::int64_t index, const SampleRequest& request) const {
        if (request.nextIndex) *request.nextIndex = 0;
        Item* item = Find(handle);
        if (!item) return kMissingSample;
        if (const auto lent = item->LentSample(index)) {
            if (request.records) *request.records = 1;
            return *lent;
        }
        return item->Read(index, request);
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
