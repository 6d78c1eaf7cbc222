#include "common/formats/link_file.h"

namespace qarv {
namespace {

constexpr std::size_t kMagicSize = 15;  // Never compared.
constexpr std::size_t kEntrySize = 520;
constexpr std::size_t kEntryPathSize = 200;

LinkFileEntry ReadEntry(ByteView bytes) {
    ByteReader in(bytes);
    return {in.Text(kEntryPathSize), ReadDataFileHeader(in).value_or(DataFileHeader{}), in.I32()};
}

}  // namespace

std::optional<LinkFile> ReadLinkFile(ByteView file) {
    const auto header = ReadLinkSeriesHeader(file);
    if (!header) return std::nullopt;
    ByteReader in(file);
    in.Skip(kMagicSize + kDataFileHeaderSize);
    LinkFile link{*header, in.I32(), in.F32()};
    const std::size_t entryCount = in.U16();
    in.Seek(kLinkFileHeaderSize);
    while (in.Ok() && link.entries.size() < entryCount) link.entries.push_back(ReadEntry(in.Take(kEntrySize)));
    if (!in.Ok()) return std::nullopt;
    return link;
}

std::optional<DataFileHeader> ReadLinkSeriesHeader(ByteView file) {
    ByteReader in(file);
    return ReadDataFileHeader(in.Skip(kMagicSize));
}

}  // namespace qarv
