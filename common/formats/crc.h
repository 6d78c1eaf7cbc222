// CRC-16/KERMIT, the check of the packet protocol and of the PC-to-PC link. It is sent low byte first.
#pragma once

#include "common/base/bytes.h"

namespace qarv {

[[nodiscard]] constexpr std::uint16_t Crc16Kermit(ByteView bytes) {
    constexpr std::uint16_t kReflectedPolynomial = 0x8408;
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
    }
    return crc;
}

}  // namespace qarv
