// Turns time-stamped records into a value for each interval: a value holds until the next record, and plain events
// give their rate.
#pragma once

#include <optional>

#include "datafiles/api/data_library.h"
#include "datafiles/core/environment.h"
#include "datafiles/core/record_window.h"

namespace qarv::datafiles {

class EventSearch {
public:
    // A multiple of every record size.
    static constexpr std::int64_t kAlignment = 60;

    EventSearch(Strategy strategy, Tenths interval, Edition edition);

    // Carries on from where the last search stopped, so reading in order takes one step to a record.
    [[nodiscard]] double FindEventValue(RecordWindow& records, std::int64_t index, const SampleRequest& request);

    [[nodiscard]] std::int64_t Cursor() const { return cursor_; }

private:
    struct Event {
        std::int64_t place = 0;  // Among the records.
        std::int64_t time = 0;
        bool halfTick = false;
        double value = 0;
    };

    // Two events in a row, apart from any end records between them.
    struct Span {
        Event from;
        Event to;

        [[nodiscard]] bool Covers(std::int64_t index) const { return from.time <= index && index < to.time; }
    };

    // The first event at or after the place, or with a step of -1 at or before it.
    [[nodiscard]] std::optional<Event> EventFrom(RecordWindow& records, std::int64_t place, int step = 1) const;
    [[nodiscard]] std::optional<Span> SpanFrom(RecordWindow& records, std::int64_t place) const;

    [[nodiscard]] std::optional<Span> FindSpan(RecordWindow& records, std::int64_t index) const;
    [[nodiscard]] std::int64_t CountOf(const RecordWindow& records) const;

    [[nodiscard]] double ValueBetween(const Span& span) const;
    [[nodiscard]] double ValueAtEvent(RecordWindow& records, const Span& span, std::uint16_t* wanted) const;

    Edition edition_;
    std::size_t recordSize_;
    bool isPlain_;
    bool countsHalfTicks_;
    std::int64_t cursor_ = 0;
    std::optional<Span> span_;  // The one at the cursor.
};

}  // namespace qarv::datafiles
