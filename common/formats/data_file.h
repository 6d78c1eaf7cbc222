// The channel data file (".dat"): a header, then one record for each logging interval or for each event.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/formats/dates.h"

namespace qarv {

// The kind of record. A file may hold any code; RecordSize tells the known ones.
enum class Strategy : std::uint8_t {
    Byte = 1,
    Analogue = 2,
    Statistics = 3,  // Maximum, minimum, mean and deviation, a byte each.
    Word = 4,
    Frequency = 8,
    InferredFlow = 9,  // Presented by the data file library; no download writes it.
    Count = 10,
    Event = 17,
    AnalogueEvent = 18,
    StateEvent = 20,
    FrequencyEvent = 24,
    CountEvent = 26,
    HiResEvent = 33,
};

inline constexpr std::size_t kDataFileHeaderSize = 78;
inline constexpr std::size_t kSiteNameSize = 30;
inline constexpr std::size_t kMeasurandSize = 15;
inline constexpr std::size_t kUnitsSize = 10;

// A raw value stands for raw * range / full scale + offset.
inline constexpr int kByteFullScale = 254;
inline constexpr int kWordFullScale = 32766;

inline constexpr std::uint8_t kMissingByte = 0xFF;
inline constexpr std::int16_t kMissingWord = 0x7FFF;

// An event's time counts intervals from the header's start; its top bit is a flag.
inline constexpr std::uint32_t kEventTimeFlag = 0x8000'0000;
inline constexpr std::uint32_t kEventIndexMask = 0x7FFF'FFFF;
inline constexpr std::uint32_t kEndOfEvents = 0xFFFF'FFFF;

struct DataFileHeader {
    std::string site;
    Strategy strategy{};
    DateTime start;     // The time of the first sample, or the origin of the event times.
    Tenths interval{};  // 16 bits in the file.
    std::string measurand;
    std::string units;
    float range = 0;
    float offset = 0;

    bool operator==(const DataFileHeader&) const = default;
};

// None only when the bytes run out: the values are not judged.
[[nodiscard]] std::optional<DataFileHeader> ReadDataFileHeader(ByteReader& in);
[[nodiscard]] std::optional<DataFileHeader> ReadDataFileHeader(File& file);

// Texts that are too long are cut.
void WriteDataFileHeader(ByteWriter& out, const DataFileHeader& header);
[[nodiscard]] Bytes EncodeDataFileHeader(const DataFileHeader& header);

// Whether the records are time-stamped, rather than one to an interval.
[[nodiscard]] constexpr bool IsTimeStamped(Strategy strategy) {
    return static_cast<int>(strategy) >= 16;
}

// Whether the records hold a time and nothing else.
[[nodiscard]] constexpr bool IsPlainEvent(Strategy strategy) {
    return strategy == Strategy::Event || strategy == Strategy::HiResEvent;
}

// 0 for a strategy that no download writes.
[[nodiscard]] std::size_t RecordSize(Strategy strategy);

// The whole records in a file of that size, and the size of the file without a torn last record.
[[nodiscard]] std::uint64_t RecordCount(std::uint64_t fileSize, std::size_t recordSize);
[[nodiscard]] std::uint64_t SizeOfWholeRecords(std::uint64_t fileSize, std::size_t recordSize);

// The data file library counts the bytes of an interval file's records in 32 signed bits, so it reads no file larger
// than this.
inline constexpr std::uint64_t kLargestDataFile = kDataFileHeaderSize + 0x7FFF'FFFF;

// Whether a file of so many records of that size is within what the library reads.
[[nodiscard]] bool RecordsFit(std::uint64_t records, std::size_t recordSize);

// Whether a file that gets so many missing records, and then at least one new record, stays within what the library
// reads. A gap that does not is refused, whatever its cause: a time stamp that is wrong by years would otherwise fill
// a disk with nothing.
[[nodiscard]] bool GapFits(std::uint64_t wholeSize, std::uint64_t missingRecords, std::size_t recordSize);

// The record that fills a gap in an interval file; empty for other strategies.
[[nodiscard]] Bytes MissingRecord(Strategy strategy);

// Whether the record holds its strategy's marker for "no data", or is cut short.
[[nodiscard]] bool IsMissingRecord(Strategy strategy, ByteView record);

// Whether a file's range (or offset) is within 0.2 % of that of new data, so that the two may be joined.
[[nodiscard]] bool ScalesAgree(float inFile, float inNewData);

}  // namespace qarv
