#include "common/formats/logger_image.h"

#include <algorithm>
#include <utility>

#include "common/base/path.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv {

std::string WorkingImagePath(std::string_view programFolder) {
    return JoinPath(programFolder, kWorkingImageName);
}
namespace {

constexpr std::size_t kFamilyOffset = 0;
constexpr std::uint8_t kFamilyMask = 0x7F;
constexpr std::size_t kSiteNameOffset = 2;
constexpr std::size_t kSiteNameField = 30;

// A record's length counts all that follows the length itself.
constexpr std::size_t kCountedHeaderSize = kTableHeaderSize - sizeof(std::uint16_t);
constexpr std::uint16_t kEndOfTables = 0;

std::optional<LoggerTable> ReadTable(ByteView record) {
    ByteReader in(record);
    LoggerTable table;
    table.flags = in.U8();
    table.number = in.U8();
    table.statedLength = in.U16BigEndian();
    table.kind = in.U8();
    table.data = ToBytes(in.Rest());
    if (!in.Ok()) return std::nullopt;
    return table;
}

// False when the tables break off before their end mark.
bool ReadTables(ByteReader& in, std::vector<LoggerTable>& tables) {
    while (const std::uint16_t length = in.U16()) {
        auto table = ReadTable(in.Take(length));
        if (!table) return false;
        tables.push_back(std::move(*table));
    }
    return in.Ok();
}

template <typename Tables>
auto* FindBy(Tables& tables, std::uint8_t LoggerTable::*field, int value) {
    const auto found = std::ranges::find(tables, value, field);
    return found == tables.end() ? nullptr : &*found;
}

}  // namespace

std::size_t VskTableSize(VskTable kind) {
    switch (kind) {
        case VskTable::Identity: return 31;
        case VskTable::ClockCheck: return 24;
        case VskTable::Memory: return 1040;
        case VskTable::HighMemory: return 256;
        case VskTable::Notepad: return 1024;
        case VskTable::Profiles: return 768;
        case VskTable::Spare: return 256;
    }
    return 1;
}

LoggerTable MakeTable(std::uint8_t number, std::uint8_t kind, Bytes data) {
    const auto statedLength = static_cast<std::uint16_t>(data.size() + kCountedHeaderSize - 1);
    return {.number = number, .statedLength = statedLength, .kind = kind, .data = std::move(data)};
}

LoggerTable MakeVskTable(VskTable kind) {
    const auto code = static_cast<std::uint8_t>(kind);
    return MakeTable(code, code, Bytes(VskTableSize(kind)));
}

ProtocolFamily LoggerImage::Family() const {
    return static_cast<ProtocolFamily>(header[kFamilyOffset] & kFamilyMask);
}

void LoggerImage::SetFamily(ProtocolFamily family) {
    header[kFamilyOffset] = static_cast<std::uint8_t>(family);
}

std::string LoggerImage::SiteName() const {
    return ByteReader(header).Seek(kSiteNameOffset).Text(kSiteNameField);
}

void LoggerImage::SetSiteName(std::string_view name) {
    std::ranges::copy(ByteWriter().Text(name, kSiteNameField).View(), header.begin() + kSiteNameOffset);
}

const LoggerTable* LoggerImage::FindTableRecord(int number) const {
    return FindBy(tables, &LoggerTable::number, number);
}

LoggerTable* LoggerImage::FindTableRecord(int number) {
    return FindBy(tables, &LoggerTable::number, number);
}

const LoggerTable* LoggerImage::FindKind(int kind) const {
    return FindBy(tables, &LoggerTable::kind, kind);
}

LoggerTable* LoggerImage::FindKind(int kind) {
    return FindBy(tables, &LoggerTable::kind, kind);
}

std::optional<LoggerImage> ReadLoggerImage(ByteView bytes, BrokenTables broken) {
    ByteReader in(bytes);
    LoggerImage image{.header = ToBytes(in.Take(kImageHeaderSize))};
    if (!in.Ok()) return std::nullopt;
    if (!ReadTables(in, image.tables) && broken == BrokenTables::Refuse) return std::nullopt;
    return image;
}

Bytes EncodeLoggerImage(const LoggerImage& image) {
    ByteWriter out;
    out.Raw(image.header);
    for (const LoggerTable& table : image.tables) {
        out.U16(static_cast<std::uint16_t>(kCountedHeaderSize + table.data.size()));
        out.U8(table.flags).U8(table.number).U16BigEndian(table.statedLength).U8(table.kind).Raw(table.data);
    }
    return out.U16(kEndOfTables).Take();
}

}  // namespace qarv
