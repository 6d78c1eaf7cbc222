// The times of an event file, read from the file itself so that each event can be a row.
#pragma once

#include <optional>
#include <vector>

#include "common/formats/data_file.h"

namespace qarv::values {

// How the rows of an event file are made.
enum class EventMode : std::uint8_t { PerInterval, PerRateChange, AllEvents };

class EventList {
public:
    // None unless it is a whole file of plain events.
    [[nodiscard]] static std::optional<EventList> Read(ByteView file);

    [[nodiscard]] const DataFileHeader& Header() const { return header_; }

    // Each event, or each distinct time once.
    [[nodiscard]] std::int64_t Count(EventMode mode) const;

    // The interval index of the event row, without the record's flag.
    [[nodiscard]] std::optional<std::uint32_t> Index(EventMode mode, std::int64_t row) const;

    [[nodiscard]] DateTime TimeOf(std::uint32_t index) const;

    // The first event row at or after the time.
    [[nodiscard]] std::int64_t FirstRowFrom(EventMode mode, const DateTime& time) const;

private:
    [[nodiscard]] const std::vector<std::uint32_t>& Rows(EventMode mode) const {
        return mode == EventMode::AllEvents ? events_ : distinct_;
    }

    DataFileHeader header_;
    std::vector<std::uint32_t> events_;
    std::vector<std::uint32_t> distinct_;
};

}  // namespace qarv::values
