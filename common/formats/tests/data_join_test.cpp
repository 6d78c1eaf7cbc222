#include "common/formats/data_join.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv {
namespace {

using namespace std::chrono_literals;

// The routes' rules, in the order of the table's columns. The handheld merge takes its plan's refusal and interval,
// and places the samples of both files by their times itself (Merge.PlacesTheFilesByTimeWhereTheyMeetOffTheGrid).
struct Route {
    const char* name;
    const JoinRules& rules;
};
const std::array<Route, 5> kRoutes{{{"VSK download", kVskChannelJoin},
                                    {"packet download", kPacketChannelJoin},
                                    {"handheld merge", kHandheldMergeJoin},
                                    {"Workabout merge", kWorkaboutMergeJoin},
                                    {"store transfer", kStoreTransferJoin}}};

const char* RefusalName(JoinRefusal refusal) {
    switch (refusal) {
        case JoinRefusal::StrategyDiffers: return "strategy";
        case JoinRefusal::IntervalDiffers: return "interval";
        case JoinRefusal::RangeDiffers: return "range";
        case JoinRefusal::OffsetDiffers: return "offset";
        case JoinRefusal::NotASeries: return "no series";
        case JoinRefusal::EventsRefused: return "events";
        case JoinRefusal::GapTooLong: return "gap";
    }
    return "?";
}

// A plan in a few words: what differs from a plain append at the file's end.
std::string Summary(const JoinPlan& plan, const FileEnd& end) {
    if (plan.refusal) return fmt::format("refuse {}", RefusalName(*plan.refusal));
    std::string words;
    const auto add = [&](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    if (plan.keptSize != end.size) add(fmt::format("keep {}", plan.keptSize));
    if (!plan.closing.empty()) add(fmt::format("close {:02x}", fmt::join(plan.closing, "")));
    if (plan.missing != 0) add(fmt::format("missing {}", plan.missing));
    if (plan.skip != 0) add(fmt::format("skip {}", plan.skip));
    if (plan.offsetShift != 0) add(fmt::format("shift values {}", plan.offsetShift));
    if (plan.lastEvent) add(fmt::format("known to {} ({} at it)", *plan.lastEvent, plan.knownAtLast));
    const EventPlan& events = plan.events;
    if (events.shift != 0 || events.from != 0 || events.knownAtFrom != 0) {
        add(fmt::format("rebase {} from {} known {}", events.shift, events.from, events.knownAtFrom));
    }
    if (events.afterClosing) add("after closing");
    if (!events.any) add("no events");
    if (plan.nothingNew) add("nothing new");
    return words.empty() ? "append" : words;
}

constexpr DateTime kTen{.year = 2026, .month = 1, .day = 1, .hour = 10};

DateTime At(Seconds later) {
    return TimeFrom(kTen, later);
}

// Ten analogue samples a minute apart from 10:00; the file ends at 10:10.
DataFileHeader TenMinutes() {
    return {.strategy = Strategy::Analogue, .start = kTen, .interval = 1min, .range = 100, .offset = 0};
}

struct Case {
    const char* what;
    DataFileHeader file;
    FileEnd end;
    NewSeries series;
    std::array<const char*, 5> expected;  // For each route, as Summary words it.
};

NewSeries Following(DataFileHeader header, DateTime start, std::optional<Tenths> span = std::nullopt) {
    header.start = start;
    return {.header = header, .span = span};
}

NewSeries With(void (*change)(DataFileHeader&), DateTime start = At(10min)) {
    DataFileHeader header = TenMinutes();
    change(header);
    header.start = start;
    return {.header = header};
}

std::vector<Case> SampleCases() {
    const DataFileHeader file = TenMinutes();
    const FileEnd ten{.size = kDataFileHeaderSize + 10};
    DataFileHeader odd = file;  // 35 tenths is read as 36, the nearer of the divisors of an hour 32 and 36.
    odd.interval = Tenths{35};
    DataFileHeader tenths = file;
    tenths.interval = Tenths{1};
    DataFileHeader words = file;
    words.strategy = Strategy::Frequency;
    DataFileHeader sevenMinutes = file;  // Seven minutes do not divide an hour; a reader takes them as 6 min 40 s.
    sevenMinutes.interval = 7min;
    return {
        {"same scale, within 0.2 %, at the file's end",
         file,
         ten,
         With([](DataFileHeader& h) { h.range = 100.15F; }),
         {"append", "append", "append", "append", "append"}},
        {"changed offset",
         file,
         ten,
         With([](DataFileHeader& h) { h.offset = 0.5F; }),
         {"shift values 0.5", "refuse offset", "refuse offset", "refuse offset", "refuse offset"}},
        {"changed range",
         file,
         ten,
         With([](DataFileHeader& h) { h.range = 100.3F; }),
         {"refuse range", "refuse range", "refuse range", "refuse range", "refuse range"}},
        {"other strategy",
         file,
         ten,
         With([](DataFileHeader& h) { h.strategy = Strategy::Statistics; }),
         {"refuse strategy", "refuse strategy", "refuse strategy", "refuse strategy", "refuse strategy"}},
        {"a byte table's samples",
         file,
         ten,
         With([](DataFileHeader& h) { h.strategy = Strategy::Byte; }),
         {"refuse strategy", "append", "refuse strategy", "refuse strategy", "refuse strategy"}},
        {"other interval",
         file,
         ten,
         With([](DataFileHeader& h) { h.interval = 30s; }),
         {"refuse interval", "refuse interval", "refuse interval", "refuse interval", "refuse interval"}},
        // Ten records of 3.6 seconds end 36 seconds after the file's start.
        {"an interval that does not divide an hour",
         odd,
         ten,
         With([](DataFileHeader& h) { h.interval = Tenths{36}; }, At(36s)),
         {"append", "refuse interval", "refuse interval", "refuse interval", "refuse interval"}},
        // Ten records of seven minutes end 70 minutes after the file's start.
        {"a channel of seven minutes, in the file that it wrote",
         sevenMinutes,
         ten,
         Following(sevenMinutes, At(70min)),
         {"append", "append", "append", "append", "append"}},
        {"other strategy and other interval",
         file,
         ten,
         With([](DataFileHeader& h) {
             h.strategy = Strategy::Statistics;
             h.interval = 30s;
         }),
         {"refuse interval", "refuse strategy", "refuse strategy", "refuse strategy", "refuse strategy"}},
        {"other strategy and other range",
         file,
         ten,
         With([](DataFileHeader& h) {
             h.strategy = Strategy::Statistics;
             h.range = 50;
         }),
         {"refuse strategy", "refuse strategy", "refuse range", "refuse strategy", "refuse strategy"}},
        {"overlap of three samples",
         file,
         ten,
         Following(file, At(7min)),
         {"skip 3", "skip 3", "skip 3", "skip 3", "skip 3"}},
        // From the file's start 7.5 intervals make 7, 3 short of its 10; back from its end 2.5 make 2.
        {"overlap from between two intervals",
         file,
         ten,
         Following(file, At(7min + 30s)),
         {"skip 3", "skip 3", "skip 3", "skip 2", "skip 2"}},
        {"a gap of three samples",
         file,
         ten,
         Following(file, At(13min)),
         {"missing 3", "missing 3", "missing 3", "missing 3", "missing 3"}},
        {"a series that ends with the file",
         file,
         ten,
         Following(file, At(5min), 5min),
         {"skip 5, nothing new", "skip 5, nothing new", "skip 5, nothing new", "skip 5, nothing new",
          "skip 5, nothing new"}},
        // A tenth-second file holds at most 2^31 - 1 single-byte records; seven years are 2.2e9 tenths.
        {"a gap over the limit",
         tenths,
         ten,
         Following(tenths, At(7 * 365 * 24h)),
         {"refuse gap", "refuse gap", "refuse gap", "refuse gap", "refuse gap"}},
        {"a torn last record",
         words,
         {.size = kDataFileHeaderSize + 10 * 2 + 1},
         Following(words, At(10min)),
         {"keep 98", "keep 98", "keep 98", "keep 98", "keep 98"}},
    };
}

void ExpectEachRoute(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (std::size_t r = 0; r < kRoutes.size(); ++r) {
            EXPECT_EQ(Summary(PlanJoin(c.file, c.end, c.series, kRoutes[r].rules), c.end), c.expected[r])
                << c.what << ", " << kRoutes[r].name;
        }
    }
}

TEST(DataJoin, EachRouteJoinsSamplesByItsRules) {
    ExpectEachRoute(SampleCases());
}

// State events a second apart: the file's last event is at index 100, and so are the two records before the end.
DataFileHeader StateEvents() {
    return {.strategy = Strategy::StateEvent, .start = kTen, .interval = 1s, .range = 254, .offset = 0};
}

std::vector<Case> EventCases() {
    const DataFileHeader file = StateEvents();
    const FileEnd open{.size = kDataFileHeaderSize + 3 * 5, .lastEvent = 100, .trailing = 2};
    FileEnd closed = open;
    closed.closed = true;
    return {
        // 0x64 is 100; a state event closes with the missing value 0xFF.
        {"a series that starts after the file's last event",
         file,
         open,
         Following(file, At(200s)),
         {"close 64000000ff, known to 100 (2 at it)", "refuse events", "refuse events", "rebase 200 from 0 known 0",
          "rebase 200 from 0 known 0"}},
        {"a series that starts before it",
         file,
         open,
         Following(file, At(50s)),
         {"known to 100 (2 at it)", "refuse events", "refuse events", "rebase 50 from 50 known 2",
          "rebase 50 from 50 known 2"}},
        {"a closed series and one that starts before its end",
         file,
         closed,
         Following(file, At(50s)),
         {"keep 88, known to 100 (2 at it)", "refuse events", "refuse events",
          "rebase 50 from 50 known 2, after closing", "rebase 50 from 50 known 2, after closing"}},
        // The new series' last event is at its index 50, the file's 100: it may hold a third event of that tick.
        {"a series whose last event is the file's",
         file,
         open,
         Following(file, At(50s), 50s),
         {"known to 100 (2 at it)", "refuse events", "refuse events", "rebase 50 from 50 known 2",
          "rebase 50 from 50 known 2"}},
    };
}

TEST(DataJoin, EachRouteJoinsEventsByItsRules) {
    ExpectEachRoute(EventCases());
}

Bytes StateEvent(std::uint32_t time, std::uint8_t state) {
    return ByteWriter().U32(time).U8(state).Take();
}

std::string EndSummary(const FileEnd& end) {
    return fmt::format("last {}, trailing {}{}", end.lastEvent ? fmt::format("{:x}", *end.lastEvent) : "none",
                       end.trailing, end.closed ? ", closed" : "");
}

TEST(DataJoin, EveryRouteReadsTheEventsOfTheLastTickWithoutItsClosing) {
    // The last state event has no value: the end of a series, and no event. Two events share its time, flag or not.
    Bytes states;
    for (const Bytes& record : {StateEvent(100, 254), StateEvent(kEventTimeFlag | 100, 0), StateEvent(100, 0xFF)}) {
        Append(states, record);
    }
    // The event at 5, then the pair that closes the series at that time.
    const Bytes plain = ByteWriter().U32(5).U32(5).U32(kEndOfEvents).Take();
    EXPECT_EQ(EndSummary(ReadFileEnd(states, kDataFileHeaderSize + states.size(), Strategy::StateEvent)),
              "last 64, trailing 2, closed");
    EXPECT_EQ(EndSummary(ReadFileEnd(plain, kDataFileHeaderSize + plain.size(), Strategy::Event)),
              "last 5, trailing 1, closed");
}

// Events as the table writes them, a second apart from the file's start: "20" is an event at index 20, "20H", "20L"
// and "20-" a state event that is HIGH, LOW or without its value, and "F" an end record.
Bytes EventRecords(Strategy strategy, std::string_view text) {
    ByteWriter out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, next - at);
        at = next + 1;
        if (word == "F") {
            out.U32(kEndOfEvents);
            if (strategy == Strategy::StateEvent) out.U8(0xFF);
            continue;
        }
        const bool state = strategy == Strategy::StateEvent;
        out.U32(static_cast<std::uint32_t>(std::stoul(std::string(state ? word.substr(0, word.size() - 1) : word))));
        if (state) out.U8(word.back() == 'H' ? 254 : word.back() == 'L' ? 0 : 0xFF);
    }
    return out.Take();
}

std::string EventText(Strategy strategy, ByteView records) {
    const std::size_t size = RecordSize(strategy);
    std::string text;
    for (std::size_t i = 0; i + size <= records.size(); i += size) {
        const std::uint32_t time = ByteReader(records.subspan(i, 4)).U32();
        text += text.empty() ? "" : " ";
        if (time == kEndOfEvents) {
            text += "F";
            continue;
        }
        text += std::to_string(time);
        if (strategy == Strategy::StateEvent) text += records[i + 4] == 254 ? "H" : records[i + 4] == 0 ? "L" : "-";
    }
    return text;
}

// The stream of a logger that is downloaded again: the events of a file of its series, without its closing.
std::vector<ByteView> StreamOf(Strategy strategy, ByteView records) {
    const std::size_t size = RecordSize(strategy);
    const std::size_t count = records.size() / size;
    const auto record = [&](std::size_t i) { return records.subspan(i * size, size); };
    const auto time = [&](std::size_t i) { return ByteReader(record(i)).U32(); };
    std::vector<ByteView> events;
    for (std::size_t i = 0; i < count; ++i) {
        const bool closes =
            time(i) == kEndOfEvents || (IsPlainEvent(strategy) ? i + 1 < count && time(i + 1) == kEndOfEvents
                                                               : IsMissingRecord(strategy, record(i)));
        if (!closes) events.push_back(record(i));
    }
    return events;
}

// The file after the join, in the table's words: what it keeps, its closing, and the new events that it takes.
std::string Joined(Strategy strategy, const Bytes& file, const Bytes& fresh, const JoinRules& rules) {
    const DataFileHeader header{.strategy = strategy, .start = kTen, .interval = 1s, .range = 254, .offset = 0};
    const FileEnd end = ReadFileEnd(file, kDataFileHeaderSize + file.size(), strategy);
    // The new series ends at its last tick.
    const FileEnd freshEnd = ReadFileEnd(fresh, kDataFileHeaderSize + fresh.size(), strategy);
    const Tenths span = 1s * std::int64_t{freshEnd.lastEvent.value_or(0) & kEventIndexMask};
    const JoinPlan plan = PlanJoin(header, end, {.header = header, .span = span}, rules);
    if (plan.refusal) return fmt::format("refuse {}", RefusalName(*plan.refusal));
    if (plan.nothingNew) return "nothing new";
    Bytes joined(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(plan.keptSize - kDataFileHeaderSize));
    Append(joined, plan.closing);
    if (rules.events == EventJoin::Continued) {
        KnownEvents known(plan);
        for (const ByteView event : StreamOf(strategy, fresh)) {
            if (!known.Held(ByteReader(event).U32())) Append(joined, event);
        }
    } else {
        const auto rebased = RebasedEvents(fresh, RecordSize(strategy), plan.events);
        if (!rebased) return "too late";
        Append(joined, *rebased);
    }
    return EventText(strategy, joined);
}

// A series downloaded again after the logger logged more, from the file's start: each event of the file's last tick
// is matched once, every further one of that tick is taken, and none is written twice.
TEST(DataJoin, EachEventRouteTakesTheFurtherEventsOfTheFilesLastTick) {
    const struct {
        const char* what;
        Strategy strategy;
        const char* file;
        const char* fresh;
        std::array<const char*, 5> expected;  // The file after the join, for each route.
    } cases[] = {
        // The file holds one event at 20, LOW; its closing is none. A stream has no closing, and a VSK download
        // cuts the file's before it goes on.
        {"a value event file closed by its end record",
         Strategy::StateEvent,
         "10H 20L 20-",
         "10H 20L 20H 30L",
         {"10H 20L 20H 30L", "refuse events", "refuse events", "10H 20L 20- 20H 30L", "10H 20L 20- 20H 30L"}},
        // The file holds one event at 30, then the pair that closes it; the new data holds two, and closes at 40.
        {"a file of plain events closed by its last event again",
         Strategy::Event,
         "10 20 30 30 F",
         "10 20 30 30 40 F",
         {"10 20 30 30", "refuse events", "refuse events", "10 20 30 30 F 30 40 F", "10 20 30 30 F 30 40 F"}},
        // The file closes at 30 with no event there; the new data ends in that tick with one.
        {"a new series that ends in the file's last tick",
         Strategy::Event,
         "10 20 30 F",
         "10 20 30 30 F",
         {"10 20 30", "refuse events", "refuse events", "10 20 30 F 30 30 F", "10 20 30 F 30 30 F"}},
        {"a file that ends with an event in the tick where the logger logged one more",
         Strategy::StateEvent,
         "3610L 3620H",
         "3620H 3620L 3630H",
         {"3610L 3620H 3620L 3630H", "refuse events", "refuse events", "3610L 3620H 3620L 3630H",
          "3610L 3620H 3620L 3630H"}},
        // A join after the file's closing left that closing among the events of its last tick: two of them are
        // events, 30 and 30, and nothing is new.
        {"a file whose last tick was joined once already, and the same series again",
         Strategy::Event,
         "10 30 30 F 30 30 F",
         "10 30 30 30 F",
         {"10 30 30 F 30", "refuse events", "refuse events", "10 30 30 F 30 30 F", "10 30 30 F 30 30 F"}},
        {"a file whose last tick was joined once already, and one more event of it",
         Strategy::Event,
         "10 30 30 F 30 30 F",
         "10 30 30 30 30 F",
         {"10 30 30 F 30 30", "refuse events", "refuse events", "10 30 30 F 30 30 F 30 30 F",
          "10 30 30 F 30 30 F 30 30 F"}},
        // A VSK download closes the file again at the end of the channel.
        {"the same series again",
         Strategy::Event,
         "10 20 30 30 F",
         "10 20 30 30 F",
         {"10 20 30", "refuse events", "refuse events", "10 20 30 30 F", "10 20 30 30 F"}},
        {"the same value events again",
         Strategy::StateEvent,
         "10H 20L 20-",
         "10H 20L 20-",
         {"10H 20L", "refuse events", "refuse events", "10H 20L 20-", "10H 20L 20-"}},
    };
    for (const auto& c : cases) {
        const Bytes file = EventRecords(c.strategy, c.file);
        const Bytes fresh = EventRecords(c.strategy, c.fresh);
        for (std::size_t r = 0; r < kRoutes.size(); ++r) {
            EXPECT_EQ(Joined(c.strategy, file, fresh, kRoutes[r].rules), c.expected[r])
                << c.what << ", " << kRoutes[r].name;
        }
    }
}

TEST(DataJoin, RebasedEventsPassOverWhatTheFileHoldsAndMoveTheRest) {
    Bytes records;
    for (const Bytes& record : {StateEvent(40, 0), StateEvent(50, 254), StateEvent(50, 0), StateEvent(50, 254),
                                StateEvent(kEndOfEvents, 0xFF), StateEvent(kEventTimeFlag | 60, 0)}) {
        Append(records, record);
    }
    // Two of the three at 50 are the file's; the flag of the event at 60 goes with it.
    const auto kept =
        RebasedEvents(records, 5, {.strategy = Strategy::StateEvent, .shift = 50, .from = 50, .knownAtFrom = 2});
    Bytes expected;
    for (const Bytes& record :
         {StateEvent(100, 254), StateEvent(kEndOfEvents, 0xFF), StateEvent(kEventTimeFlag | 110, 0)}) {
        Append(expected, record);
    }
    EXPECT_EQ(kept, expected);

    // After the file's own end record another is not copied.
    const auto afterClosing = RebasedEvents(
        records, 5,
        {.strategy = Strategy::StateEvent, .shift = 50, .from = 50, .knownAtFrom = 3, .afterClosing = true});
    EXPECT_EQ(afterClosing, StateEvent(kEventTimeFlag | 110, 0));

    EXPECT_EQ(RebasedEvents(records, 5, {.strategy = Strategy::StateEvent, .from = 50, .any = false}), Bytes{});
    EXPECT_EQ(
        RebasedEvents(records, 5, {.strategy = Strategy::StateEvent, .shift = std::int64_t{kEventIndexMask} - 60}),
        std::nullopt)
        << "a time past what a record holds";
}

}  // namespace
}  // namespace qarv
