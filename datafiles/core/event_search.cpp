#include "datafiles/core/event_search.h"

#include <cmath>

#include "datafiles/core/raw_values.h"

namespace qarv::datafiles {

EventSearch::EventSearch(Strategy strategy, Tenths interval, Edition edition)
    : edition_(edition),
      recordSize_(RecordSize(strategy)),
      isPlain_(IsPlainEvent(strategy)),
      countsHalfTicks_(strategy == Strategy::HiResEvent && interval == Tenths{1}) {}

double EventSearch::FindEventValue(RecordWindow& records, std::int64_t index, const SampleRequest& request) {
    if (!span_ || !span_->Covers(index)) span_ = FindSpan(records, index);
    if (span_) cursor_ = span_->from.place;
    if (span_ && span_->from.time == index) return ValueAtEvent(records, *span_, request.records);

    if (request.records) *request.records = 0;
    if (!span_) return kMissingSample;
    if (request.nextIndex) *request.nextIndex = LimitedIndex(span_->to.time);
    return ValueBetween(*span_);
}

auto EventSearch::EventFrom(RecordWindow& records, std::int64_t place, int step) const -> std::optional<Event> {
    for (;; place += step) {
        ByteReader in(records.At(place * static_cast<std::int64_t>(recordSize_), recordSize_));
        const std::uint32_t time = in.U32();
        if (!in.Ok()) return std::nullopt;
        if (time == kEndOfEvents) continue;

        Event event{.place = place, .time = time & kEventIndexMask, .halfTick = (time & kEventTimeFlag) != 0};
        if (!isPlain_) event.value = in.Remaining() == 1 ? ByteValue(in.U8()) : WordValue(in.I16(), edition_);
        return event;
    }
}

auto EventSearch::SpanFrom(RecordWindow& records, std::int64_t place) const -> std::optional<Span> {
    auto from = EventFrom(records, place);
    if (!from) return std::nullopt;
    const Event pastTheEnd{.place = CountOf(records), .time = from->time + 1};
    const Event to = EventFrom(records, from->place + 1).value_or(pastTheEnd);

    // An end record says that nothing is known of the time after the event before it.
    if (isPlain_ && to.place > from->place + 1) from->value = kMissingSample;
    return Span{*from, to};
}

// A bisection whose probes stay near the cursor at first, in strides that double.
auto EventSearch::FindSpan(RecordWindow& records, std::int64_t index) const -> std::optional<Span> {
    const bool backwards = span_ && index < span_->from.time;
    std::int64_t low = span_ && !backwards ? span_->to.place : 0;
    std::int64_t high = backwards ? span_->from.place : CountOf(records);
    for (std::int64_t stride = 1; low < high; stride = std::min(stride * 2, high)) {
        const std::int64_t middle = low + (high - low) / 2;
        const std::int64_t probe = backwards ? std::max(middle, high - stride) : std::min(middle, low + stride - 1);
        const auto span = SpanFrom(records, probe);
        if (span && span->Covers(index)) return span;
        if (span && span->from.time <= index) {
            low = span->to.place;
        } else {
            high = probe;
        }
    }
    return std::nullopt;
}

std::int64_t EventSearch::CountOf(const RecordWindow& records) const {
    return records.Length() / static_cast<std::int64_t>(recordSize_);
}

double EventSearch::ValueBetween(const Span& span) const {
    if (!isPlain_ || span.from.value == kMissingSample) return span.from.value;
    auto intervals = static_cast<double>(span.to.time - span.from.time);
    if (countsHalfTicks_) intervals += (span.to.halfTick - span.from.halfTick) / 2.0;
    return std::trunc(kOneEvent / intervals);
}

// The span starts at the last of the records that have this time.
double EventSearch::ValueAtEvent(RecordWindow& records, const Span& span, std::uint16_t* wanted) const {
    if (!isPlain_ && !wanted) return span.from.value;

    Event first = span.from;
    int count = 1;
    while (const auto earlier = EventFrom(records, first.place - 1, -1)) {
        if (earlier->time != first.time || count == std::numeric_limits<std::uint16_t>::max()) break;
        first = *earlier;
        ++count;
    }

    if (isPlain_) {
        if (wanted) *wanted = 0;
        if (count == 1 || span.from.value == kMissingSample) return ValueBetween(span);
        return std::min(static_cast<double>(count) * kOneEvent, kEventValueLimit);
    }
    const auto event = EventFrom(records, first.place + *wanted);
    *wanted = static_cast<std::uint16_t>(count);
    return event ? event->value : kMissingSample;
}

}  // namespace qarv::datafiles
