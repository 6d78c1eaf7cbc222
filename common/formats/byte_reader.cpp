#include "common/formats/byte_reader.h"

#include <bit>

#include "common/base/text.h"

namespace qarv {

ByteReader& ByteReader::Seek(std::size_t position) {
    if (ok_ && position <= bytes_.size()) {
        position_ = position;
    } else {
        Fail();
    }
    return *this;
}

float ByteReader::F32() {
    return std::bit_cast<float>(U32());
}

double ByteReader::F64() {
    return std::bit_cast<double>(U64());
}

std::uint16_t ByteReader::U16BigEndian() {
    return std::rotl(U16(), 8);
}

std::string ByteReader::Text(std::size_t fieldSize) {
    return std::string(UpToNul(AsText(Take(fieldSize))));
}

}  // namespace qarv
