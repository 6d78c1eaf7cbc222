// Runs of bytes, as files and the wire hold them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qarv {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using ByteSpan = std::span<std::uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

inline Bytes ToBytes(std::string_view text) {
    return ToBytes(AsBytes(text));
}

inline void Append(Bytes& bytes, ByteView more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

constexpr std::uint8_t LowByte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value);
}

constexpr std::uint8_t HighByte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value >> 8);
}

}  // namespace qarv
