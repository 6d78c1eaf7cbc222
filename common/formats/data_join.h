// Where a new series goes when it continues an existing channel data file: whether the two may be joined at all, what
// fills the gap between them, which new records the file holds already, and how a series of events is closed. Every
// route that continues a file plans the join here and writes it with WriteJoin; the routes differ only in their
// JoinRules and in the messages that they give for a refusal.
#pragma once

#include <array>
#include <optional>

#include "common/formats/data_file.h"

namespace qarv {

// Why a file cannot take the new series. Each route words its own message for each.
enum class JoinRefusal {
    StrategyDiffers,
    IntervalDiffers,
    RangeDiffers,
    OffsetDiffers,
    NotASeries,     // The new series has no record size or no interval.
    EventsRefused,  // The route joins no series of events.
    GapTooLong,     // The data file library could not read the file with its gap filled.
};

// The parts of the headers that must agree. Scale is the range, and then the offset when it must agree too.
enum class HeaderField { Strategy, Interval, Scale };

// A different offset either refuses the join or is made good by shifting every new raw value.
enum class OffsetRule { MustAgree, Shifted };

// How the place of the new series' first sample is counted in whole intervals, cut toward zero: from the file's start
// to the new start, or back from the file's end to the new start. The two differ only for a start that lies between
// two of the file's intervals.
enum class GapCount { FromFileStart, FromFileEnd };

// How a series of events is continued: not at all; as one stream whose event times already count from the file's
// start, closing the file's series first when the new one starts later; or by re-basing the times of a second file
// onto the file's start, passing over the events that the file holds already.
//
// Every route that continues one matches the events of the file's last tick once: an event of the new series before
// that tick is in the file, and so are the first ones of that tick, as many as the file holds there; every further
// event of that tick is new. A closing record (the end record, the record before it in a series of plain events, a
// value event without its value) is no event. So a new series that ends in the file's last tick may still hold new
// events, and nothing is written twice.
enum class EventJoin { Refused, Continued, Rebased };

struct JoinRules {
    std::array<HeaderField, 3> order{HeaderField::Strategy, HeaderField::Interval, HeaderField::Scale};
    OffsetRule offset = OffsetRule::MustAgree;
    // The file's interval agrees with the new one when the two are equal, or when the file's, read as the nearest
    // divisor of an hour as its reader corrects it, is the new one.
    bool correctInterval = false;
    // A file of 8-bit samples takes new samples of a byte-wide logger table, whose new files are analogue.
    bool byteJoinsAnalogue = false;
    GapCount gapCount = GapCount::FromFileStart;
    EventJoin events = EventJoin::Refused;
};

// The routes that continue a file. Every one of them compares ranges within 0.2 % (ScalesAgree), cuts a torn last
// record off, and refuses a gap that the data file library could not read; the rest is theirs.

// A VSK logger's channel, downloaded or sent by a handheld: the interval is compared before the strategy and is read
// as the file's reader corrects it, unless it is the channel's own (an interval that does not divide an hour, such as
// seven minutes, is kept in the files of such a channel); a different offset does not refuse the join but shifts each
// new raw value by the difference; the gap counts the new start's intervals from the file's start; the stream of
// events carries on the file's series, which gets its end record when the stream starts after its last event and
// loses it when not.
inline constexpr JoinRules kVskChannelJoin{.order = {HeaderField::Interval, HeaderField::Strategy, HeaderField::Scale},
                                           .offset = OffsetRule::Shifted,
                                           .correctInterval = true,
                                           .gapCount = GapCount::FromFileStart,
                                           .events = EventJoin::Continued};

// A packet logger's data table: strategy, interval, range, then offset, which must agree too; a file of 8-bit samples
// takes a byte table's samples as well as the analogue strategy that its new files get; the gap counts from the
// file's start. Its tables hold samples only.
inline constexpr JoinRules kPacketChannelJoin{
    .order = {HeaderField::Strategy, HeaderField::Interval, HeaderField::Scale},
    .offset = OffsetRule::MustAgree,
    .byteJoinsAnalogue = true,
    .gapCount = GapCount::FromFileStart,
    .events = EventJoin::Refused};

// A file received from a handheld, merged onto an existing file: the range is compared first, then the strategy. The
// interval and the offset must agree too, since the joined file holds one sample for each of its intervals: one of
// another interval would land at another time, one of another offset would change its value. The merge places each
// file's samples by their times itself, as either file may start between two of the other's samples. Its series are
// of samples only: the handheld sends no events that it keeps.
inline constexpr JoinRules kHandheldMergeJoin{
    .order = {HeaderField::Scale, HeaderField::Strategy, HeaderField::Interval},
    .offset = OffsetRule::MustAgree,
    .gapCount = GapCount::FromFileStart,
    .events = EventJoin::Refused};

// A channel file that the Workabout read copied from the handheld: strategy, interval, range, then offset; the gap is
// the whole intervals from the PC file's end back to the download's start; events are re-based.
inline constexpr JoinRules kWorkaboutMergeJoin{
    .order = {HeaderField::Strategy, HeaderField::Interval, HeaderField::Scale},
    .offset = OffsetRule::MustAgree,
    .gapCount = GapCount::FromFileEnd,
    .events = EventJoin::Rebased};

// A file transferred into the sibling store: as the Workabout merge.
inline constexpr JoinRules kStoreTransferJoin = kWorkaboutMergeJoin;

// What the existing file holds at its end.
struct FileEnd {
    std::uint64_t size = 0;  // All its bytes, a torn last record among them.

    // Of a file of events: the time of its last tick as stored (its flag included), the last record's before any end
    // record, whether that record is an event or closes the series; none when the file has no record of a time.
    std::optional<std::uint32_t> lastEvent;
    std::uint64_t trailing = 0;  // The events of that tick, closing records not among them.
    bool closed = false;         // Its series of events ends in an end record, or a value event without its value.
};

// The end of a file of that size whose last records (all of them, or as many as were read, whole) are these.
[[nodiscard]] FileEnd ReadFileEnd(ByteView lastRecords, std::uint64_t size, Strategy strategy);

// The same for an open file, of which only the last records are read: none when they cannot be read.
[[nodiscard]] std::optional<FileEnd> ReadFileEnd(File& file, Strategy strategy);

// The series that is to continue the file.
struct NewSeries {
    DataFileHeader header;  // Its start is the time of its first sample, or the origin of its event times.
    // From its start to its end (after its last sample, or at its last event), when the whole series is known.
    std::optional<Tenths> span;
};

// Which new events the file holds already, and how the others' times are moved onto the file's start.
struct EventPlan {
    Strategy strategy = Strategy::Event;  // Of the new series: it tells which records close a series.
    std::int64_t shift = 0;               // Added to each new event's time.
    std::int64_t from = 0;                // New events whose time is earlier are in the file.
    std::uint64_t knownAtFrom = 0;        // So many of the new events at exactly that time are in the file too.
    bool any = true;                      // False when none of the new events can be new.
    bool afterClosing = false;            // The file's series is closed.
};

struct JoinPlan {
    std::optional<JoinRefusal> refusal;
    Tenths interval{};       // The file's, as the rules read it.
    double offsetShift = 0;  // New offset less the file's, which shifted new values make good.

    std::uint64_t keptSize = 0;  // The file is cut back to this first: its whole records, less a closing that goes.
    Bytes closing;               // Then this closes the file's series of events.
    std::uint64_t missing = 0;   // Then so many missing records fill the gap up to the new series.
    std::uint64_t skip = 0;      // The new series' first samples that the file holds already.
    std::int64_t firstNew = 0;   // The new series' first sample, in the file's intervals from its start.
    // Intervals from the file's end (after its last sample, or at its last event) to the new start; negative where
    // the two overlap.
    std::int64_t startAfterEnd = 0;
    // Continued events: the index of the file's last tick, and how many events of that tick it holds.
    std::optional<std::uint32_t> lastEvent;
    std::uint64_t knownAtLast = 0;
    EventPlan events;         // Rebased events.
    bool nothingNew = false;  // The new series ends no later than the file does.

    [[nodiscard]] bool Ok() const { return !refusal; }
};

// Compares the headers in the rules' order, then places the new series after what the file really holds.
[[nodiscard]] JoinPlan PlanJoin(const DataFileHeader& file, const FileEnd& end, const NewSeries& series,
                                const JoinRules& rules);

// Cuts the file back as planned, then appends the closing, the missing records and the new records, all or nothing.
[[nodiscard]] bool WriteJoin(File& file, const JoinPlan& plan, Strategy strategy, ByteView newRecords = {});

// Which events of a stream that continues a file the file holds already, as planned: a stream's events come one at a
// time, and once one is new every later one is.
class KnownEvents {
public:
    KnownEvents() = default;  // Of a new file, which holds none.
    explicit KnownEvents(const JoinPlan& plan) : last_(plan.lastEvent), atLast_(plan.knownAtLast) {}

    // Whether the file holds the stream's next event, at that index.
    [[nodiscard]] bool Held(std::uint32_t index);

private:
    std::optional<std::uint32_t> last_;
    std::uint64_t atLast_ = 0;
};

// The new records of a second file of events that the file does not hold yet, their times re-based as planned. The
// records that close a series in the file's last tick are passed over when the file is closed; an end record is
// copied as it is, but never right after another. None when a time would not fit in an event record.
[[nodiscard]] std::optional<Bytes> RebasedEvents(ByteView records, std::size_t recordSize, const EventPlan& plan);

// The interval that a reader that corrects it takes for an interval that does not divide an hour: the nearest one
// that does (the lower of two equally near). An interval of 0 stays 0.
[[nodiscard]] Tenths NearestDivisorOfAnHour(Tenths interval);

}  // namespace qarv
