#include "common/formats/zkj_file.h"

#include "common/base/text.h"
#include "common/formats/data_file.h"

namespace qarv {
namespace {

constexpr std::size_t kPreambleSize = 31;
constexpr std::size_t kVersionLineSize = 10;
constexpr std::size_t kTextBlockSize = 128;
constexpr std::size_t kGapSize = 5;
constexpr int kLabelRow = 2;

// "VSK 1.00" and a line end.
bool StartsWithVersionLine(std::string_view file) {
    return file.size() >= kVersionLineSize && file.starts_with("VSK ") && file[5] == '.' && file.substr(8, 2) == "\r\n";
}

DateTime ReadPreambleTime(ByteReader& in) {
    const int year = in.U8(), month = in.U8(), day = in.U8();
    const int second = in.U8(), minute = in.U8(), hour = in.U8();
    return MakeDateTime(FullYear(year, kEarliestHandheldYear), month, day, hour, minute, second);
}

ZkjPreamble ReadPreamble(ByteView bytes) {
    ByteReader in(bytes);
    in.Skip(kVersionLineSize + 1);
    return {ToBytes(bytes), ReadPreambleTime(in), ReadPreambleTime(in), in.I32()};
}

// The text fills blocks, counted from the start of the file, until one ends in a NUL.
std::string ReadText(ByteReader& in, int mostBlocks) {
    std::string text;
    for (int block = 0; block < mostBlocks; ++block) {
        text += AsText(in.Take(kTextBlockSize - in.Position() % kTextBlockSize));
        if (text.ends_with('\0')) return std::string(UpToNul(text));
    }
    in.Fail();
    return {};
}

// Drops the first row and its line end, of which CR LF and LF CR are one each.
void DropRow(std::string_view& text) {
    text.remove_prefix(std::min(text.find_first_of("\r\n"), text.size()));
    const bool isPair = text.starts_with("\r\n") || text.starts_with("\n\r");
    text.remove_prefix(std::min<std::size_t>(isPair ? 2 : 1, text.size()));
}

std::optional<int> FindLabel(std::string_view text, std::string_view label) {
    for (int field = 1; const auto candidate = GetHeaderField(text, kLabelRow, field); field += 2) {
        if (ToUpper(*candidate).find(label) != std::string::npos) return field;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ZkjHeader> ReadZkjHeader(ByteView file) {
    ByteReader in(file);
    ZkjHeader header;
    if (StartsWithVersionLine(AsText(file))) header.preamble = ReadPreamble(in.Take(kPreambleSize));
    header.text = ReadText(in, header.preamble ? 3 : 2);
    header.dataOffset = in.Skip(kGapSize).Position();
    header.settingsBytes = ToBytes(in.Take(kChannelSettingsSize));

    ByteReader block(header.settingsBytes);
    const auto settings = ReadChannelSettings(block, kEarliestHandheldYear);
    if (!settings) return std::nullopt;
    header.settings = *settings;
    return header;
}

std::optional<std::string> GetHeaderField(std::string_view text, int row, int field) {
    constexpr std::string_view kFieldEnds = "\\\r\n";
    text = UpToNul(text);
    for (int passed = 1; passed < row; ++passed) DropRow(text);
    for (int passed = 1; passed < field; ++passed) {
        const std::size_t end = text.find_first_of(kFieldEnds);
        if (end == text.npos || text[end] != '\\') return std::nullopt;
        text.remove_prefix(end + 1);
    }
    if (text.empty()) return std::nullopt;
    if (text.starts_with('!') || text.starts_with('?')) text.remove_prefix(1);
    return std::string(text.substr(0, text.find_first_of(kFieldEnds)));
}

std::optional<std::string> LabelledHeaderField(std::string_view text, std::string_view label) {
    const auto field = FindLabel(text, label);
    return field ? GetHeaderField(text, kLabelRow, *field + 1) : std::nullopt;
}

std::optional<std::string> ZkjSiteName(std::string_view text) {
    const int label = FindLabel(text, "SITE NAME").value_or(FindLabel(text, "SITE").value_or(1));
    const auto name = GetHeaderField(text, kLabelRow, label + 1);
    return name ? std::optional(name->substr(0, kSiteNameSize - 1)) : std::nullopt;
}

}  // namespace qarv
