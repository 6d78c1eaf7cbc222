#include "transfer/core/store_image.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/notepad.h"

namespace qarv::transfer {

namespace {

constexpr std::size_t kIdFieldLimit = 24;
constexpr int kIdRecord = 2;
constexpr std::uint8_t kFamilyMask = 0x7F;

struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0;  // kToEnd: the last byte of the existing table.
};
constexpr std::size_t kToEnd = static_cast<std::size_t>(-1);

std::vector<ByteRange> PacketRanges(int kind) {
    switch (kind) {
        case 0: return {{0, 1}, {15, 61}};
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 10: return {{0, 5}, {8, 9}, {15, 17}};
        case 17: return {{0, 251}};
        case 25: return {{13, 13}, {15, 18}};
        case 33:
        case 66: return {{0, kToEnd}};
        case 65: return {{1, 7}, {14, 17}, {30, kToEnd}};
        default: return {};
    }
}

std::vector<ByteRange> VskRanges(int kind) {
    switch (kind) {
        case 0: return {{0, 30}};
        case 1: return {{0, 23}};
        case 2: return {{0, 1023}};
        case 3: return {{0, 255}};
        case 4: return {{0, kToEnd}};
        case 5: return {{0, 767}};
        default: return {};
    }
}

// Copies the ranges, and only bytes that both tables have.
void MergeTable(LoggerTable& existing, const LoggerTable& incoming, bool vsk) {
    const std::size_t shared = std::min(existing.data.size(), incoming.data.size());
    for (const ByteRange& range : vsk ? VskRanges(existing.kind) : PacketRanges(existing.kind)) {
        const std::size_t end = std::min(range.last == kToEnd ? shared : range.last + 1, shared);
        for (std::size_t i = range.first; i < end; ++i) existing.data[i] = incoming.data[i];
    }
}

std::optional<LoggerImage> Lookup(ByteView bytes) {
    return ReadLoggerImage(bytes, BrokenTables::KeepWholeOnes);
}

std::uint8_t FamilyByte(const LoggerImage& image) {
    return image.header[0] & kFamilyMask;
}

}  // namespace

std::optional<int> SiteIdOf(ByteView bytes, const Profile& winIni) {
    const std::optional<LoggerImage> image = Lookup(bytes);
    if (!image) return std::nullopt;
    if (FamilyByte(*image) == static_cast<std::uint8_t>(ProtocolFamily::Packet)) {
        const LoggerTable* identity = image->FindTableRecord(0);
        if (identity == nullptr || identity->data.size() < 2) return std::nullopt;
        return (identity->data[0] << 8) | identity->data[1];
    }
    if (FamilyByte(*image) != static_cast<std::uint8_t>(ProtocolFamily::Vsk)) return std::nullopt;
    const LoggerTable* notepad = image->FindTableRecord(static_cast<int>(VskTable::Notepad));
    if (notepad == nullptr || notepad->data.empty() || notepad->data[0] == 0) return std::nullopt;

    std::string name = winIni.Text("qarv", "vskidfield");
    if (name.empty()) name = kDefaultIdField;
    name = ToUpper(name.substr(0, kIdFieldLimit));
    for (const auto& [label, value] : NotepadPairs(notepad->data, kIdRecord)) {
        if (!ContainsNoCase(label.text, name)) continue;
        const std::optional<std::int64_t> id = LeadingInteger(value.text);
        if (!id) return std::nullopt;
        return static_cast<int>(static_cast<std::uint16_t>(*id));
    }
    return std::nullopt;
}

std::string ProtocolNameOf(ByteView bytes, const Profile& qarvIni) {
    const std::optional<LoggerImage> image = Lookup(bytes);
    if (!image) return {};
    for (const std::string& key : qarvIni.Keys("protocols")) {
        const std::optional<std::int64_t> value = LeadingInteger(qarvIni.Text("protocols", key));
        if (value && *value == FamilyByte(*image)) {
            std::string padded = key.substr(0, kProtocolNameSize);
            padded.resize(kProtocolNameSize, ' ');
            return padded;
        }
    }
    return {};
}

std::string ChannelLabelOf(ByteView bytes, int channel) {
    constexpr std::size_t kLabelSize = 15;
    const std::optional<LoggerImage> image = Lookup(bytes);
    if (!image || FamilyByte(*image) != static_cast<std::uint8_t>(ProtocolFamily::Packet)) return {};
    const LoggerTable* table = image->FindTableRecord(channel);
    if (table == nullptr) return {};
    const ByteView data = table->data;
    const ByteView label = data.last(std::min(kLabelSize, data.size()));
    return std::string(UpToNul(AsText(label)));
}

std::optional<Bytes> MergeImages(ByteView existingBytes, ByteView incomingBytes) {
    std::optional<LoggerImage> existing = ReadLoggerImage(existingBytes);
    const std::optional<LoggerImage> incoming = Lookup(incomingBytes);
    if (!existing || !incoming) return std::nullopt;
    const std::uint8_t family = existing->header[0];
    if (family != incoming->header[0] || family > static_cast<std::uint8_t>(ProtocolFamily::Vsk)) return std::nullopt;
    const bool vsk = family == static_cast<std::uint8_t>(ProtocolFamily::Vsk);
    for (LoggerTable& table : existing->tables) {
        if (const LoggerTable* match = incoming->FindTableRecord(table.number)) MergeTable(table, *match, vsk);
    }
    Bytes merged = EncodeLoggerImage(*existing);
    if (existingBytes.size() > merged.size()) Append(merged, existingBytes.subspan(merged.size()));
    return merged;
}

std::string StoreImagePath(const std::string& imageFolder, int siteId) {
    return JoinPath(imageFolder, fmt::format("{:04d}.LGR", siteId));
}

bool MergeAndSave(FileSystem& files, const std::string& imageFolder, int siteId, ByteView incoming) {
    if (imageFolder.empty() || incoming.empty()) return false;
    const std::string path = StoreImagePath(imageFolder, siteId);
    if (!files.Exists(path)) return WriteWholeFile(files, path, incoming);
    const std::optional<Bytes> existing = ReadWholeFile(files, path, Sharing::Read);
    if (!existing) return false;
    const std::optional<Bytes> merged = MergeImages(*existing, incoming);
    if (!merged || *merged == *existing) return true;
    return WriteWholeFile(files, path, *merged);
}

}  // namespace qarv::transfer
