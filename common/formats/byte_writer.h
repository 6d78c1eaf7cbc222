// Builds the bytes of a file, a frame or a clipboard record.
#pragma once

#include <string_view>

#include "common/base/bytes.h"

namespace qarv {

// Numbers are little-endian unless their name says otherwise.
class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t value) { return LittleEndian(value, sizeof value); }
    ByteWriter& U16(std::uint16_t value) { return LittleEndian(value, sizeof value); }
    ByteWriter& U32(std::uint32_t value) { return LittleEndian(value, sizeof value); }
    ByteWriter& U64(std::uint64_t value) { return LittleEndian(value, sizeof value); }
    ByteWriter& I16(std::int16_t value) { return U16(static_cast<std::uint16_t>(value)); }
    ByteWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    ByteWriter& F32(float value);
    ByteWriter& F64(double value);
    ByteWriter& U16BigEndian(std::uint16_t value) { return U8(HighByte(value)).U8(LowByte(value)); }

    ByteWriter& Raw(ByteView bytes);
    ByteWriter& Raw(std::string_view text) { return Raw(AsBytes(text)); }
    ByteWriter& Fill(std::size_t count, std::uint8_t value = 0);

    // A field of fixed size, padded with NULs. Text cuts the text so that a NUL ends it; FullText lets it fill the
    // field.
    ByteWriter& Text(std::string_view text, std::size_t fieldSize);
    ByteWriter& FullText(std::string_view text, std::size_t fieldSize);

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] ByteView View() const { return bytes_; }

    // Leaves the writer empty.
    [[nodiscard]] Bytes Take();

private:
    ByteWriter& LittleEndian(std::uint64_t value, std::size_t size);

    Bytes bytes_;
};

}  // namespace qarv
