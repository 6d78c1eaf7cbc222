#include "common/formats/data_join.h"

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/channel_stream.h"

namespace qarv {
namespace {

constexpr std::int64_t kTenthsPerHour = 36000;

std::uint32_t TimeWordAt(ByteView records, std::size_t index, std::size_t recordSize) {
    return ByteReader(records.subspan(index * recordSize, recordSize)).U32();
}

std::int64_t LastEventIndex(const FileEnd& end) {
    return end.lastEvent ? std::int64_t{*end.lastEvent & kEventIndexMask} : 0;
}

bool SameStrategy(Strategy inFile, Strategy inNew, const JoinRules& rules) {
    return inFile == inNew || (rules.byteJoinsAnalogue && inNew == Strategy::Byte && inFile == Strategy::Analogue);
}

bool IntervalsAgree(Tenths inFile, Tenths inNew, const JoinRules& rules) {
    return inFile == inNew || (rules.correctInterval && NearestDivisorOfAnHour(inFile) == inNew);
}

std::optional<JoinRefusal> CompareHeaders(const DataFileHeader& file, const DataFileHeader& fresh,
                                          const JoinRules& rules) {
    for (const HeaderField field : rules.order) {
        switch (field) {
            case HeaderField::Strategy:
                if (!SameStrategy(file.strategy, fresh.strategy, rules)) return JoinRefusal::StrategyDiffers;
                break;
            case HeaderField::Interval:
                if (!IntervalsAgree(file.interval, fresh.interval, rules)) return JoinRefusal::IntervalDiffers;
                break;
            case HeaderField::Scale:
                if (!ScalesAgree(file.range, fresh.range)) return JoinRefusal::RangeDiffers;
                if (rules.offset == OffsetRule::MustAgree && !ScalesAgree(file.offset, fresh.offset)) {
                    return JoinRefusal::OffsetDiffers;
                }
                break;
        }
    }
    if (RecordSize(fresh.strategy) == 0 || fresh.interval <= Tenths{}) return JoinRefusal::NotASeries;
    if (IsTimeStamped(fresh.strategy) && rules.events == EventJoin::Refused) return JoinRefusal::EventsRefused;
    return std::nullopt;
}

// The place of the new series' first sample, from the file's start, for a file that holds so many intervals.
std::int64_t FirstNew(std::int64_t held, Tenths newStart, Tenths interval, GapCount count) {
    if (count == GapCount::FromFileStart) return newStart / interval;
    return held - (interval * held - newStart) / interval;
}

// Samples: the gap after the file's records, or the new samples that it holds already.
void PlaceSamples(JoinPlan& plan, Tenths newStart, const NewSeries& series) {
    const std::size_t recordSize = RecordSize(series.header.strategy);
    if (plan.startAfterEnd > 0) {
        plan.missing = static_cast<std::uint64_t>(plan.startAfterEnd);
        if (!GapFits(plan.keptSize, plan.missing, recordSize)) plan.refusal = JoinRefusal::GapTooLong;
    } else {
        plan.skip = static_cast<std::uint64_t>(-plan.startAfterEnd);
    }
    const auto held = static_cast<std::int64_t>(RecordCount(plan.keptSize, recordSize));
    if (series.span) plan.nothingNew = newStart + *series.span <= plan.interval * held;
}

// One stream that carries on the file's series: the file's series is closed when the stream starts after its last
// event, and opened again when the stream starts no later.
void ContinueEvents(JoinPlan& plan, const FileEnd& end, Strategy strategy) {
    if (!end.lastEvent) return;
    plan.lastEvent = *end.lastEvent & kEventIndexMask;
    plan.knownAtLast = end.trailing;
    if (plan.startAfterEnd > 0 && !end.closed) {
        ByteWriter closing;
        WriteEndOfEvents(closing, strategy, *end.lastEvent);
        plan.closing = closing.Take();
    } else if (plan.startAfterEnd <= 0 && end.closed) {
        // What closed the series: for plain events the last event again and the end mark.
        const std::uint64_t closing = RecordSize(strategy) * (IsPlainEvent(strategy) ? 2 : 1);
        plan.keptSize -= std::min<std::uint64_t>(closing, plan.keptSize - kDataFileHeaderSize);
    }
}

// A second file whose times count from its own start: they are moved onto the file's, and the new events before the
// file's last one, and as many at its time as the file has there, are taken as held already.
void RebaseEvents(JoinPlan& plan, const FileEnd& end, Tenths newStart, const NewSeries& series) {
    const std::int64_t last = LastEventIndex(end);
    EventPlan& events = plan.events;
    events.shift = newStart / plan.interval;
    events.from = last - events.shift;
    // A series that starts after the file's last event holds none of the file's events.
    const bool raised = events.from < 0;
    if (raised) events.from = 0;
    events.knownAtFrom = raised ? 0 : end.trailing;
    events.afterClosing = end.closed;
    events.strategy = series.header.strategy;
    if (!series.span) return;
    // A new series that ends in the file's last tick may still hold further events of it.
    const Tenths newer = newStart + *series.span - plan.interval * last;
    plan.nothingNew = newer < Tenths{};
    events.any = *series.span / plan.interval >= events.from;
}

}  // namespace

JoinPlan PlanJoin(const DataFileHeader& file, const FileEnd& end, const NewSeries& series, const JoinRules& rules) {
    JoinPlan plan;
    plan.refusal = CompareHeaders(file, series.header, rules);
    if (plan.refusal) return plan;
    // The two agree: the new series' interval is the file's, as the rules read it.
    plan.interval = series.header.interval;
    if (rules.offset == OffsetRule::Shifted) plan.offsetShift = double{series.header.offset} - file.offset;

    const Strategy strategy = series.header.strategy;
    const std::size_t recordSize = RecordSize(strategy);
    // A torn last record would shift every later one: it is cut off.
    plan.keptSize = SizeOfWholeRecords(end.size, recordSize);
    const Tenths newStart = std::chrono::duration_cast<Tenths>(series.header.start - file.start);
    // A file of events ends at its last event.
    const auto held = IsTimeStamped(strategy) ? LastEventIndex(end)
                                              : static_cast<std::int64_t>(RecordCount(plan.keptSize, recordSize));
    plan.firstNew = FirstNew(held, newStart, plan.interval, rules.gapCount);
    plan.startAfterEnd = plan.firstNew - held;
    if (!IsTimeStamped(strategy)) {
        PlaceSamples(plan, newStart, series);
    } else if (rules.events == EventJoin::Continued) {
        ContinueEvents(plan, end, strategy);
    } else {
        RebaseEvents(plan, end, newStart, series);
    }
    return plan;
}

namespace {

// Whether record i of a series of events closes the series rather than records an event: an end record, the record
// before one in a series of plain events (the last event again, or the time of the end), or a value event without
// its value.
bool IsClosing(ByteView records, std::size_t i, std::size_t recordSize, Strategy strategy) {
    const std::size_t count = records.size() / recordSize;
    const std::uint32_t time = TimeWordAt(records, i, recordSize);
    if (time == kEndOfEvents) return true;
    if (IsPlainEvent(strategy)) return i + 1 < count && TimeWordAt(records, i + 1, recordSize) == kEndOfEvents;
    return IsMissingRecord(strategy, records.subspan(i * recordSize, recordSize));
}

struct ReadEnd {
    FileEnd end;
    std::uint64_t atLast = 0;  // Records read whose time is the last tick's, an end record after them included.
};

ReadEnd ReadLastRecords(ByteView lastRecords, std::uint64_t size, Strategy strategy) {
    ReadEnd read{.end = {.size = size}};
    FileEnd& end = read.end;
    const std::size_t recordSize = RecordSize(strategy);
    if (!IsTimeStamped(strategy) || recordSize < sizeof(std::uint32_t)) return read;
    lastRecords = lastRecords.first(lastRecords.size() / recordSize * recordSize);
    std::size_t count = lastRecords.size() / recordSize;
    const auto record = [&](std::size_t i) { return lastRecords.subspan(i * recordSize, recordSize); };
    const auto word = [&](std::size_t i) { return TimeWordAt(lastRecords, i, recordSize); };
    if (count == 0) return read;
    if (word(count - 1) == kEndOfEvents) {
        end.closed = true;
        ++read.atLast;
        --count;
    } else if (!IsPlainEvent(strategy) && IsMissingRecord(strategy, record(count - 1))) {
        end.closed = true;
    }
    if (count == 0) return read;
    const std::uint32_t last = word(count - 1);
    end.lastEvent = last;
    // A join after the file's closing may have left that closing among the records of the last tick.
    const auto inLastTick = [&](std::size_t i) {
        return word(i) == kEndOfEvents || (word(i) & kEventIndexMask) == (last & kEventIndexMask);
    };
    for (std::size_t i = count; i > 0 && inLastTick(i - 1); --i) {
        ++read.atLast;
        if (!IsClosing(lastRecords, i - 1, recordSize, strategy)) ++end.trailing;
    }
    return read;
}

}  // namespace

FileEnd ReadFileEnd(ByteView lastRecords, std::uint64_t size, Strategy strategy) {
    return ReadLastRecords(lastRecords, size, strategy).end;
}

std::optional<FileEnd> ReadFileEnd(File& file, Strategy strategy) {
    const auto size = file.Size();
    if (!size) return std::nullopt;
    const std::size_t recordSize = RecordSize(strategy);
    const std::uint64_t count = RecordCount(*size, recordSize);
    if (!IsTimeStamped(strategy) || count == 0) return FileEnd{.size = *size};
    // Enough records to pass over an end record and count the equal times before it: twice as many each time.
    for (std::uint64_t tail = std::min<std::uint64_t>(count, 2);; tail = std::min(count, tail * 2)) {
        const auto bytes = ReadExactly(file, kDataFileHeaderSize + (count - tail) * recordSize, tail * recordSize);
        if (!bytes) return std::nullopt;
        const ReadEnd read = ReadLastRecords(*bytes, *size, strategy);
        if (tail == count || read.atLast < tail) return read.end;
    }
}

bool KnownEvents::Held(std::uint32_t index) {
    if (!last_) return false;
    if (index < *last_) return true;
    if (index == *last_ && atLast_ > 0) {
        --atLast_;
        return true;
    }
    last_.reset();  // The first new event: every later one is new too.
    return false;
}

bool WriteJoin(File& file, const JoinPlan& plan, Strategy strategy, ByteView newRecords) {
    PendingAppend append(file, plan.keptSize);
    append.Write(plan.closing);
    append.WriteRepeated(MissingRecord(strategy), plan.missing);
    append.Write(newRecords);
    return append.Commit();
}

std::optional<Bytes> RebasedEvents(ByteView records, std::size_t recordSize, const EventPlan& plan) {
    if (!plan.any || recordSize < sizeof(std::uint32_t)) return Bytes{};
    records = records.first(records.size() / recordSize * recordSize);
    const std::size_t count = records.size() / recordSize;
    const auto word = [&](std::size_t i) { return TimeWordAt(records, i, recordSize); };
    const auto timeOf = [&](std::size_t i) { return std::int64_t{word(i) & kEventIndexMask}; };
    const auto closing = [&](std::size_t i) { return IsClosing(records, i, recordSize, plan.strategy); };
    // What the file holds: every record before its last tick, so many events of that tick, and when it is closed the
    // closing of that tick; an open file takes a closing of its last tick as the end of its series.
    std::size_t i = 0;
    while (i < count && (word(i) == kEndOfEvents || timeOf(i) < plan.from)) ++i;
    for (std::uint64_t known = 0; i < count && (word(i) == kEndOfEvents || timeOf(i) == plan.from); ++i) {
        if (closing(i)) {
            if (plan.afterClosing) continue;
            break;
        }
        if (known == plan.knownAtFrom) break;
        ++known;
    }
    ByteWriter out;
    bool afterEnd = plan.afterClosing;
    for (; i < count; ++i) {
        const ByteView record = records.subspan(i * recordSize, recordSize);
        const std::uint32_t time = word(i);
        if (time == kEndOfEvents) {
            if (!afterEnd) out.Raw(record);
            afterEnd = true;
            continue;
        }
        afterEnd = false;
        const std::int64_t rebased = timeOf(i) + plan.shift;
        // Its flag would make the largest time an end record.
        if (rebased < 0 || rebased >= std::int64_t{kEventIndexMask}) return std::nullopt;
        out.U32(static_cast<std::uint32_t>(rebased) | (time & kEventTimeFlag)).Raw(record.subspan(4));
    }
    return out.Take();
}

Tenths NearestDivisorOfAnHour(Tenths interval) {
    const std::int64_t given = interval.count();
    if (given <= 0 || kTenthsPerHour % given == 0) return interval;
    std::int64_t below = std::min(given, kTenthsPerHour);
    while (below > 1 && kTenthsPerHour % below != 0) --below;
    std::int64_t above = given;
    while (above < kTenthsPerHour && kTenthsPerHour % above != 0) ++above;
    above = std::min(above, kTenthsPerHour);
    return Tenths{above - given < given - below ? above : below};
}

}  // namespace qarv
