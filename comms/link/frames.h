// The frames of the two logger protocols: the packet frame with its CRC-16/KERMIT, and the VSK summed frame.
#pragma once

#include <cstdint>

#include "common/base/bytes.h"

namespace qarv::comms {

// Packet frames: logger ID (high byte first), a code, an address (high first), a count, data, and the CRC sent low
// byte first.
namespace packet {
inline constexpr std::uint8_t kRead = 'R';
inline constexpr std::uint8_t kWrite = 'W';
inline constexpr std::uint8_t kStatus = 'S';
inline constexpr std::size_t kOverhead = 8;  // All but the data.
inline constexpr std::size_t kReadRequestSize = 9;

[[nodiscard]] Bytes ReadRequest(std::uint16_t loggerId, std::uint16_t address, std::uint8_t count);
// The data are left zero, and the CRC too until SealFrame.
[[nodiscard]] Bytes WriteRequest(std::uint16_t loggerId, std::uint16_t address, std::uint8_t count);

// Writes the CRC over all bytes before it into the last two.
void SealFrame(ByteSpan frame);

// Whole, with a count of at least 1 that gives its length, and a CRC residue of 0.
[[nodiscard]] bool IsValidFrame(ByteView frame);
}  // namespace packet

// Summed frames: the length minus 1, the address, the command or data, and the 8-bit sum of all bytes before it.
namespace summed {
inline constexpr std::size_t kMaxCommand = 252;

[[nodiscard]] std::uint8_t Sum(ByteView bytes);
[[nodiscard]] Bytes Frame(std::uint8_t address, ByteView command);
void SealFrame(ByteSpan frame);

// 3 to maxLength bytes, whose first byte and last byte agree with the rest.
[[nodiscard]] bool IsValidFrame(ByteView frame, std::size_t maxLength);

// The 5-byte frame "!" CR that ends a listing early.
[[nodiscard]] bool IsEndOfListing(ByteView frame);

// The data of a reply begin after the length and the address.
[[nodiscard]] inline ByteView ReplyData(ByteView frame) {
    return frame.size() < 3 ? ByteView{} : frame.subspan(2, frame.size() - 3);
}
}  // namespace summed

}  // namespace qarv::comms
