#include "tests/builders/image_builder.h"

#include <algorithm>

#include "common/formats/byte_writer.h"

namespace qarv::test {

Bytes NotepadOf(const std::vector<std::string>& lines) {
    ByteWriter out;
    for (std::string line : lines) {
        std::ranges::replace(line, '\\', '\0');
        out.U8(LowByte(line.size() + 1)).Raw(line).U8(0);
    }
    return out.U8(0).Take();
}

ImageBuilder& ImageBuilder::Site(std::string_view name) {
    image_.SetSiteName(name);
    return *this;
}

ImageBuilder& ImageBuilder::Table(std::uint8_t number, std::uint8_t kind, std::size_t size) {
    image_.tables.push_back(MakeTable(number, kind, Bytes(size)));
    return *this;
}

ImageBuilder& ImageBuilder::Set(int number, std::size_t offset, const Bytes& bytes) {
    Bytes& data = image_.FindTableRecord(number)->data;
    for (const std::uint8_t byte : bytes) data.at(offset++) = byte;
    return *this;
}

ImageBuilder& ImageBuilder::Set(VskTable table, std::size_t offset, const Bytes& bytes) {
    return Set(static_cast<int>(table), offset, bytes);
}

ImageBuilder VskImageBuilder(std::string_view idText) {
    constexpr std::size_t kIdTextOffset = 2;
    ImageBuilder builder(idText.starts_with('C') ? ProtocolFamily::VskGsm : ProtocolFamily::Vsk);
    for (std::uint8_t kind = 0; VskTable{kind} <= VskTable::Spare; ++kind) {
        builder.Table(kind, kind, VskTableSize(VskTable{kind}));
    }
    return builder.Set(VskTable::Identity, kIdTextOffset, ToBytes(idText));
}

}  // namespace qarv::test
