#include "values/core/event_list.h"

#include <algorithm>

namespace qarv::values {

std::optional<EventList> EventList::Read(ByteView file) {
    ByteReader in(file);
    if (file.size() <= kDataFileHeaderSize) return std::nullopt;
    auto header = ReadDataFileHeader(in);
    if (!header || !IsPlainEvent(header->strategy)) return std::nullopt;

    std::vector<std::uint32_t> records;
    records.reserve((file.size() - kDataFileHeaderSize) / 4);
    while (in.Remaining() >= 4) records.push_back(in.U32());

    EventList list;
    list.header_ = *std::move(header);
    // A record that the end marker follows was never closed, and is no event.
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::uint32_t word = records[k];
        if (word == kEndOfEvents) continue;
        if (k + 1 < records.size() && records[k + 1] == kEndOfEvents) continue;
        const std::uint32_t index = word & kEventIndexMask;
        list.events_.push_back(index);
        if (k == 0 || (records[k - 1] & kEventIndexMask) != index) list.distinct_.push_back(index);
    }
    return list;
}

std::int64_t EventList::Count(EventMode mode) const {
    return static_cast<std::int64_t>(Rows(mode).size());
}

std::optional<std::uint32_t> EventList::Index(EventMode mode, std::int64_t row) const {
    const auto& rows = Rows(mode);
    if (row < 0 || row >= static_cast<std::int64_t>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(row)];
}

DateTime EventList::TimeOf(std::uint32_t index) const {
    return TimeFrom(header_.start, Seconds{static_cast<std::int64_t>(index) * header_.interval.count() / 10});
}

std::int64_t EventList::FirstRowFrom(EventMode mode, const DateTime& time) const {
    const auto& rows = Rows(mode);
    const auto first = std::ranges::partition_point(rows, [&](std::uint32_t index) { return TimeOf(index) < time; });
    return first - rows.begin();
}

}  // namespace qarv::values
