#include "transfer/core/frame.h"

#include <algorithm>

#include "common/formats/byte_writer.h"
#include "common/formats/crc.h"

namespace qarv::transfer {

namespace {

constexpr std::string_view kPreamble = "XCXCXC@@";
constexpr std::string_view kTrailer = ")ZCZCZC";

// Offsets in the ring, which starts at the last "@" of the preamble.
constexpr std::size_t kSequenceAt = 2;
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kDataAt = 12;
constexpr std::size_t kShortest = 16;  // A frame's checked part has 17 bytes and data.

// The checked part of a frame: "[" through ">".
Bytes CheckedPart(std::uint32_t sequence, ByteView data) {
    ByteWriter out;
    out.Raw("[").U32(sequence).Raw("]{").U16(static_cast<std::uint16_t>(data.size())).Raw("}<").Raw(data).Raw(">");
    return out.Take();
}

}  // namespace

Bytes EncodeFrame(std::uint32_t sequence, ByteView data) {
    const ByteView sent = data.first(std::min(data.size(), kLargestPacket));
    const Bytes checked = CheckedPart(sequence, sent);
    const std::uint16_t crc = Crc16Kermit(checked);
    ByteWriter out;
    out.Raw(kPreamble).Raw(checked).Raw("(").U8(LowByte(crc)).U8(HighByte(crc)).Raw(kTrailer);
    return out.Take();
}

void ReceiveRing::Append(ByteView bytes) {
    const std::size_t kept = std::min(bytes.size(), Free());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
}

void ReceiveRing::Drop(std::size_t count) {
    if (count > bytes_.size()) return;
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
}

ParseResult ReceiveRing::Parse(Packet& packet) {
    if (bytes_.size() <= kShortest) return ParseResult::TooShort;
    const auto at = [this](std::size_t index) { return bytes_[index]; };
    const auto is = [&](std::size_t index, char c) { return at(index) == static_cast<std::uint8_t>(c); };
    if (!is(0, '@') || !is(1, '[') || !is(6, ']') || !is(7, '{') || !is(10, '}') || !is(11, '<')) {
        return ParseResult::NoFrame;
    }
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < 4; ++i) sequence |= std::uint32_t{at(kSequenceAt + i)} << (8 * i);
    const std::size_t length = at(kLengthAt) | (std::size_t{at(kLengthAt + 1)} << 8);
    packet.sequence = sequence;
    if (bytes_.size() < length + 17) return ParseResult::Incomplete;
    if (!is(length + 12, '>') || !is(length + 13, '(') || !is(length + 16, ')')) return ParseResult::NoFrame;

    const auto dataBegin = bytes_.begin() + static_cast<std::ptrdiff_t>(kDataAt);
    Bytes data(dataBegin, dataBegin + static_cast<std::ptrdiff_t>(length));
    const Bytes checked = CheckedPart(sequence, data);
    const std::uint16_t sent = static_cast<std::uint16_t>(at(length + 14) | (at(length + 15) << 8));
    if (Crc16Kermit(checked) != sent) return ParseResult::NoFrame;
    packet.data = std::move(data);
    packet.failed = false;
    Drop(length + 17);
    return ParseResult::Frame;
}

}  // namespace qarv::transfer
