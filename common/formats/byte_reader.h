// The checked way to read bytes that come from a file, the wire or the clipboard.
#pragma once

#include <string>

#include "common/base/bytes.h"

namespace qarv {

// Reading past the end gives zeros and is remembered, so a whole record needs one check of Ok. Numbers are
// little-endian unless their name says otherwise.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}
    explicit ByteReader(Bytes&&) = delete;  // The reader would outlive its bytes.

    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] std::size_t Position() const { return position_; }
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] bool AtEnd() const { return Remaining() == 0; }

    // For a caller that finds a value that cannot be.
    void Fail() {
        ok_ = false;
        position_ = bytes_.size();
    }

    ByteReader& Skip(std::size_t count) {
        Take(count);
        return *this;
    }

    ByteReader& Seek(std::size_t position);

    // The next bytes; none when there are not that many.
    ByteView Take(std::size_t count) {
        if (count > Remaining()) {
            Fail();
            return {};
        }
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    ByteView Rest() { return Take(Remaining()); }

    std::uint8_t U8() { return LittleEndian<std::uint8_t>(); }
    std::uint16_t U16() { return LittleEndian<std::uint16_t>(); }
    std::uint32_t U32() { return LittleEndian<std::uint32_t>(); }
    std::uint64_t U64() { return LittleEndian<std::uint64_t>(); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();
    double F64();
    std::uint16_t U16BigEndian();

    // A field of fixed size whose text ends at a NUL, or at the end of the field.
    std::string Text(std::size_t fieldSize);

private:
    template <typename Unsigned>
    Unsigned LittleEndian() {
        const ByteView bytes = Take(sizeof(Unsigned));
        if (bytes.empty()) return 0;
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value |= static_cast<Unsigned>(Unsigned{bytes[i]} << 8 * i);
        return value;
    }

    ByteView bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace qarv
