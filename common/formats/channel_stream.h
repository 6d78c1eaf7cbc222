// Decodes the memory of a VSK logger's channel, as it follows the channel's settings, into data file records.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "common/formats/channel_settings.h"

namespace qarv {

struct ChannelRecord {
    std::int64_t index = 0;  // Of an event: intervals since the origin. Negative for one before the origin.
    bool halfTick = false;   // A high-resolution event came half an interval later than its index.

    // Raw. Statistics have a maximum, minimum, mean and deviation, plain events nothing, and all others one value.
    std::array<int, 4> values{};

    bool operator==(const ChannelRecord&) const = default;
};

// The bytes of one sample in the logger's memory.
[[nodiscard]] std::size_t LoggerSampleSize(Strategy strategy);

void WriteChannelRecord(ByteWriter& out, Strategy strategy, const ChannelRecord& record);

// What closes a series of events at that index: a record without a value or, for plain events, a last event and the
// end mark.
void WriteEndOfEvents(ByteWriter& out, Strategy strategy, std::uint32_t index);

// The two routes differ in how they read a word whose spare bits are set.
enum class StreamSource { Download, HandheldFile };

struct StreamFormat {
    StreamSource source{};
    ChannelSettings settings;
    DateTime origin;    // The data file's start.
    Tenths interval{};  // From DownloadInterval or HandheldFileInterval.
    int earliestYear = kEarliestHandheldYear;
};

class ChannelStream {
public:
    explicit ChannelStream(const StreamFormat& format);

    void OnTimeMark(std::function<void(const DateTime&)> handler) { onTimeMark_ = std::move(handler); }

    // Takes the next piece of the stream. An item that is cut off waits for the rest.
    [[nodiscard]] std::vector<ChannelRecord> Decode(ByteView piece);

    // When a series of events ends on a time mark, the index of that mark: nothing happened until then.
    [[nodiscard]] std::optional<std::int64_t> ClosingIndex() const;

private:
    [[nodiscard]] std::size_t ItemSize(std::uint8_t firstByte) const;
    [[nodiscard]] bool IsTimeStep(std::uint8_t firstByte) const;
    void TakeTimeMark(ByteReader& in);
    void SetBase(const DateTime& time);
    [[nodiscard]] std::int64_t BaseIndex() const;
    [[nodiscard]] ChannelRecord ReadRecord(ByteReader& in) const;
    [[nodiscard]] ChannelRecord ReadEventTime(ByteReader& in) const;
    [[nodiscard]] int ReadWord(ByteReader& in) const;

    StreamFormat format_;
    Strategy strategy_;
    std::function<void(const DateTime&)> onTimeMark_;
    DateTime base_;  // What the events' times count from.
    Bytes pending_;
    bool endsOnMark_ = false;
};

}  // namespace qarv
