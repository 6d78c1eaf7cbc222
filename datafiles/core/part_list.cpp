#include "datafiles/core/part_list.h"

#include "common/formats/link_file.h"
#include "common/formats/series_length.h"
#include "datafiles/core/raw_values.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

struct Part {
    DataHandle handle{};
    std::int64_t first = 0;
    std::int64_t end = 0;
    float ratio = 0;  // From the entry's raw values to the list's.
    float shift = 0;
};

class PartList final : public Item {
public:
    PartList(DataInfo info, const ItemTable& items, std::vector<Part> parts)
        : Item(std::move(info)), items_(items), parts_(std::move(parts)) {}

    // Where parts overlap, the first in the list that has a value answers.
    double Read(std::int64_t index, const SampleRequest& request) override {
        const std::uint16_t wanted = request.records ? *request.records : 0;
        for (const Part& part : parts_) {
            if (index < part.first || index >= part.end) continue;
            if (request.records) *request.records = wanted;
            const double value = items_.Read(part.handle, index - part.first, request);
            if (request.nextIndex && *request.nextIndex != 0) {
                *request.nextIndex = LimitedIndex(part.first + *request.nextIndex);
            }
            if (value != kMissingSample) return WholeValue(part.shift + part.ratio * value);
        }
        return kMissingSample;
    }

private:
    const ItemTable& items_;
    std::vector<Part> parts_;
};

// The series runs from the earliest start to the latest end, whatever the list's own header says.
void SpanEntries(LinkFile& link) {
    if (link.entries.empty()) return;
    const Tenths interval = link.header.interval;
    link.header.start = link.entries.front().header.start;
    link.sampleCount = link.entries.front().sampleCount;
    for (const LinkFileEntry& entry : std::span(link.entries).subspan(1)) {
        const Seconds start = entry.header.start - link.header.start;
        const Seconds end =
            std::max(SeriesDuration(interval, link.sampleCount), start + SeriesDuration(interval, entry.sampleCount));
        if (start < 0s) link.header.start = entry.header.start;
        link.sampleCount = LimitedCount((end - std::min(start, 0s)) / interval);
    }
}

Part Place(const LinkFile& link, const LinkFileEntry& entry, DataHandle handle) {
    const std::int64_t first = (entry.header.start - link.header.start) / link.header.interval;
    const double range = link.header.range;
    return {.handle = handle,
            .first = first,
            .end = first + entry.sampleCount,
            .ratio = static_cast<float>(entry.header.range / range),
            .shift = static_cast<float>((double{entry.header.offset} - link.header.offset) * link.scale / range)};
}

}  // namespace

std::unique_ptr<Item> OpenPartList(Opener& opener, DataInfo& info) {
    const auto path = opener.Locate(info.definition);
    const auto bytes = opener.ReadAll(path);
    auto link = bytes ? ReadLinkFile(*bytes) : std::nullopt;
    if (!link || !opener.Enter(*path)) return opener.RefuseAsUnreadable(info.definition);
    if (link->header.interval == 0s) return opener.Refuse(IDS_INVALID_DATA_FILE);
    for (const LinkFileEntry& entry : link->entries) {
        if (entry.header.interval != link->header.interval) return opener.RefuseAsUnreadable(info.definition);
    }

    info.mainHeader = link->header;
    SpanEntries(*link);
    std::vector<Part> parts;
    for (const LinkFileEntry& entry : link->entries) {
        const DataHandle handle = opener.Open(entry.path);
        if (handle == DataHandle::None) return opener.RefuseAsUnreadable(entry.path);
        parts.push_back(Place(*link, entry, handle));
    }

    info.kind = ItemKind::PartList;
    info.mainPath = *path;
    info.zkjTextHeader = ToBytes(ByteView(*bytes).first(kLinkFileHeaderSize));
    info.header = link->header;
    info.fileStrategy = link->header.strategy;
    info.sampleCount = LimitedCount(link->sampleCount);
    info.scale = info.valueLimit = link->scale;
    return std::make_unique<PartList>(std::move(info), opener.Library().items, std::move(parts));
}

}  // namespace qarv::datafiles
