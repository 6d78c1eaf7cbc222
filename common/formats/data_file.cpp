#include "common/formats/data_file.h"

#include <algorithm>

namespace qarv {

std::optional<DataFileHeader> ReadDataFileHeader(ByteReader& in) {
    DataFileHeader header;
    header.site = in.Text(kSiteNameSize);
    header.strategy = Strategy{in.U8()};
    header.start = ReadDateTime(in);
    header.interval = Tenths{in.U16()};
    header.measurand = in.Text(kMeasurandSize);
    header.units = in.Text(kUnitsSize);
    header.range = in.F32();
    header.offset = in.F32();
    if (!in.Ok()) return std::nullopt;
    return header;
}

std::optional<DataFileHeader> ReadDataFileHeader(File& file) {
    const auto bytes = ReadExactly(file, 0, kDataFileHeaderSize);
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    return ReadDataFileHeader(in);
}

void WriteDataFileHeader(ByteWriter& out, const DataFileHeader& header) {
    out.Text(header.site, kSiteNameSize);
    out.U8(static_cast<std::uint8_t>(header.strategy));
    WriteDateTime(out, header.start);
    out.U16(static_cast<std::uint16_t>(header.interval.count()));
    out.Text(header.measurand, kMeasurandSize);
    out.Text(header.units, kUnitsSize);
    out.F32(header.range);
    out.F32(header.offset);
}

Bytes EncodeDataFileHeader(const DataFileHeader& header) {
    ByteWriter out;
    WriteDataFileHeader(out, header);
    return out.Take();
}

std::size_t RecordSize(Strategy strategy) {
    using enum Strategy;
    switch (strategy) {
        case Byte:
        case Analogue: return 1;
        case Word:
        case Frequency:
        case Count: return 2;
        case Statistics:
        case Event:
        case HiResEvent: return 4;
        case AnalogueEvent:
        case StateEvent: return 5;
        case FrequencyEvent:
        case CountEvent: return 6;
        default: return 0;
    }
}

std::uint64_t RecordCount(std::uint64_t fileSize, std::size_t recordSize) {
    if (recordSize == 0 || fileSize < kDataFileHeaderSize) return 0;
    return (fileSize - kDataFileHeaderSize) / recordSize;
}

std::uint64_t SizeOfWholeRecords(std::uint64_t fileSize, std::size_t recordSize) {
    return kDataFileHeaderSize + RecordCount(fileSize, recordSize) * recordSize;
}

bool RecordsFit(std::uint64_t records, std::size_t recordSize) {
    return recordSize != 0 && records <= (kLargestDataFile - kDataFileHeaderSize) / recordSize;
}

bool GapFits(std::uint64_t wholeSize, std::uint64_t missingRecords, std::size_t recordSize) {
    const std::uint64_t held = RecordCount(wholeSize, recordSize);
    return missingRecords < UINT64_MAX - held && RecordsFit(held + missingRecords + 1, recordSize);
}

Bytes MissingRecord(Strategy strategy) {
    if (IsTimeStamped(strategy)) return {};
    if (strategy == Strategy::Frequency || strategy == Strategy::Count) return ByteWriter().I16(kMissingWord).Take();
    return Bytes(RecordSize(strategy), kMissingByte);
}

bool IsMissingRecord(Strategy strategy, ByteView record) {
    const std::size_t size = RecordSize(strategy);
    if (size == 0) return false;
    if (record.size() < size) return true;
    if (!IsTimeStamped(strategy)) return std::ranges::equal(record.first(size), MissingRecord(strategy));

    ByteReader in(record.first(size));
    if (in.U32() == kEndOfEvents) return true;
    if (in.AtEnd()) return false;
    return in.Remaining() == 1 ? in.U8() == kMissingByte : in.I16() == kMissingWord;
}

bool ScalesAgree(float inFile, float inNewData) {
    const auto [low, high] = std::minmax({inNewData * 0.998, inNewData * 1.002});
    return inFile >= low && inFile <= high;
}

}  // namespace qarv
