#include "common/formats/byte_writer.h"

#include <bit>
#include <utility>

namespace qarv {

ByteWriter& ByteWriter::F32(float value) {
    return U32(std::bit_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::F64(double value) {
    return U64(std::bit_cast<std::uint64_t>(value));
}

ByteWriter& ByteWriter::Raw(ByteView bytes) {
    Append(bytes_, bytes);
    return *this;
}

ByteWriter& ByteWriter::Fill(std::size_t count, std::uint8_t value) {
    bytes_.resize(bytes_.size() + count, value);
    return *this;
}

ByteWriter& ByteWriter::Text(std::string_view text, std::size_t fieldSize) {
    return FullText(text.substr(0, fieldSize - 1), fieldSize);
}

ByteWriter& ByteWriter::FullText(std::string_view text, std::size_t fieldSize) {
    text = text.substr(0, fieldSize);
    return Raw(text).Fill(fieldSize - text.size());
}

Bytes ByteWriter::Take() {
    return std::exchange(bytes_, {});
}

ByteWriter& ByteWriter::LittleEndian(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    return *this;
}

}  // namespace qarv
