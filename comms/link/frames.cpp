#include "comms/link/frames.h"

#include <algorithm>
#include <numeric>

#include "common/formats/crc.h"

namespace qarv::comms {

namespace packet {

namespace {
Bytes Header(std::uint16_t loggerId, std::uint8_t code, std::uint16_t address, std::uint8_t count) {
    return {HighByte(loggerId), LowByte(loggerId), code, HighByte(address), LowByte(address), count};
}
}  // namespace

Bytes ReadRequest(std::uint16_t loggerId, std::uint16_t address, std::uint8_t count) {
    Bytes frame = Header(loggerId, kRead, address, count);
    frame.resize(kReadRequestSize);
    return frame;
}

Bytes WriteRequest(std::uint16_t loggerId, std::uint16_t address, std::uint8_t count) {
    Bytes frame = Header(loggerId, kWrite, address, count);
    frame.resize(count + kOverhead);
    return frame;
}

void SealFrame(ByteSpan frame) {
    if (frame.size() < 2) return;
    const std::uint16_t crc = Crc16Kermit(frame.first(frame.size() - 2));
    frame[frame.size() - 2] = LowByte(crc);
    frame[frame.size() - 1] = HighByte(crc);
}

bool IsValidFrame(ByteView frame) {
    return frame.size() > kOverhead && frame[5] != 0 && frame.size() == frame[5] + kOverhead && Crc16Kermit(frame) == 0;
}

}  // namespace packet

namespace summed {

std::uint8_t Sum(ByteView bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

Bytes Frame(std::uint8_t address, ByteView command) {
    Bytes frame(command.size() + 3);
    frame[0] = static_cast<std::uint8_t>(command.size() + 2);
    frame[1] = address;
    std::ranges::copy(command, frame.begin() + 2);
    SealFrame(frame);
    return frame;
}

void SealFrame(ByteSpan frame) {
    if (frame.empty()) return;
    frame.back() = Sum(frame.first(frame.size() - 1));
}

bool IsValidFrame(ByteView frame, std::size_t maxLength) {
    return frame.size() >= 3 && frame.size() <= maxLength && frame[0] == frame.size() - 1 &&
           frame.back() == Sum(frame.first(frame.size() - 1));
}

bool IsEndOfListing(ByteView frame) {
    return frame.size() == 5 && frame[2] == '!' && frame[3] == '\r';
}

}  // namespace summed

}  // namespace qarv::comms
