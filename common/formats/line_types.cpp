#include "common/formats/line_types.h"

#include <algorithm>
#include <cmath>

namespace qarv {
namespace {

using Records = std::vector<LineTypeRecord>;

LineTypeRecord ReadRecord(ByteReader& in) {
    LineTypeRecord type;
    type.name = in.Text(kLineTypeNameSize);
    type.strategy = Strategy{in.U8()};
    type.units = in.Text(kUnitsSize);
    type.range = in.F32();
    type.offset = in.F32();
    for (RowStyle& row : type.look.rows) row.pen.colour = in.U8();
    for (RowStyle& row : type.look.rows) row.pen.style = in.U8();
    for (RowStyle& row : type.look.rows) row.shown = in.U16() != 0;
    type.look.deviation = DeviationMethod{in.U8()};
    type.look.lockPen.colour = in.U8();
    type.look.lockPen.style = in.U8();
    type.convertedUnits = in.Text(kUnitsSize);
    return type;
}

void WriteRecord(ByteWriter& out, const LineTypeRecord& type) {
    out.Text(type.name, kLineTypeNameSize).U8(static_cast<std::uint8_t>(type.strategy));
    out.FullText(type.units, kUnitsSize).F32(type.range).F32(type.offset);
    for (const RowStyle& row : type.look.rows) out.U8(LowByte(row.pen.colour));
    for (const RowStyle& row : type.look.rows) out.U8(LowByte(row.pen.style));
    for (const RowStyle& row : type.look.rows) out.U16(row.shown);
    out.U8(static_cast<std::uint8_t>(type.look.deviation));
    out.U8(LowByte(type.look.lockPen.colour)).U8(LowByte(type.look.lockPen.style));
    out.Text(type.convertedUnits, kUnitsSize);
}

// None when the file is there but cannot be read, so that nobody writes over it.
std::optional<Records> ReadRecords(FileSystem& files, const std::string& path) {
    if (!files.Exists(path)) return Records{};
    const auto bytes = ReadWholeFile(files, path);
    if (!bytes) return std::nullopt;
    Records records;
    for (ByteReader in(*bytes); in.Remaining() >= kLineTypeRecordSize;) records.push_back(ReadRecord(in));
    return records;
}

bool WriteRecords(FileSystem& files, const std::string& path, const Records& records) {
    if (records.empty()) return files.Remove(path);
    ByteWriter out;
    for (const LineTypeRecord& type : records) WriteRecord(out, type);
    return WriteWholeFile(files, path, out.View());
}

Records::iterator FindMatch(Records& records, Strategy strategy, const std::string& units, float range) {
    return std::ranges::find_if(records, [&](const LineTypeRecord& type) {
        const float size = std::abs(type.range);
        return type.strategy == strategy && type.units == units && (type.range < 0) == (range < 0) &&
               0.99f * size <= std::abs(range) && std::abs(range) <= 1.01f * size;
    });
}

bool IsValid(const LinePen& pen) {
    return pen.colour >= 0 && pen.colour < kLineColourCount && pen.style >= 0 && pen.style < kPenStyleCount;
}

}  // namespace

bool IsValid(const LineLook& look) {
    return std::ranges::all_of(look.rows, [](const RowStyle& row) { return IsValid(row.pen); }) &&
           look.deviation <= DeviationMethod::Zero && IsValid(look.lockPen);
}

std::optional<LineTypeRecord> FindLineType(FileSystem& files, const std::string& path, const DataFileHeader& data) {
    Records records = ReadRecords(files, path).value_or(Records{});
    const auto match = FindMatch(records, data.strategy, data.units, data.range);
    if (match == records.end() || !IsValid(match->look)) return std::nullopt;
    return *match;
}

bool SaveLineType(FileSystem& files, const std::string& path, const LineTypeRecord& type) {
    auto records = ReadRecords(files, path);
    if (!records) return false;
    if (const auto match = FindMatch(*records, type.strategy, type.units, type.range); match != records->end()) {
        *match = type;
    } else {
        records->push_back(type);
    }
    return WriteRecords(files, path, *records);
}

bool DeleteLineType(FileSystem& files, const std::string& path, const DataFileHeader& data) {
    auto records = ReadRecords(files, path);
    if (!records) return false;
    const auto match = FindMatch(*records, data.strategy, data.units, data.range);
    if (match == records->end()) return true;
    records->erase(match);
    return WriteRecords(files, path, *records);
}

}  // namespace qarv
