// The frame that carries one packet over the PC-to-PC cable, and the ring in which the receiver looks for frames:
//
//     "XCXCXC@@" "[" sequence(4) "]{" length(2) "}<" data ">" "(" crc(2) ")" "ZCZCZC"
//
// The CRC covers "[" through ">". The receiver checks only "@" through ")"; the X and Z runs are dropped as they come.
#pragma once

#include <cstdint>
#include <deque>

#include "common/base/bytes.h"

namespace qarv::transfer {

inline constexpr std::size_t kFrameOverhead = 30;
inline constexpr std::size_t kLargestPacket = 0xFFFF;

// One request or reply. A reply marked failed stands for an exchange that got no valid answer.
struct Packet {
    bool failed = false;
    std::uint32_t sequence = 0;
    Bytes data;

    bool operator==(const Packet&) const = default;
};

// Data longer than kLargestPacket is cut, as the 16-bit length field cannot say more.
[[nodiscard]] Bytes EncodeFrame(std::uint32_t sequence, ByteView data);

enum class ParseResult {
    Frame,       // A valid frame was taken out of the ring.
    Incomplete,  // The ring starts like a frame that has not all arrived yet.
    NoFrame,     // The ring does not start with a valid frame.
    TooShort,    // 16 bytes or fewer: nothing can be told yet.
};

// The bytes received and not yet understood, oldest first.
class ReceiveRing {
public:
    static constexpr std::size_t kCapacity = 140'000;  // More than two frames of the largest size.

    [[nodiscard]] std::size_t Count() const { return bytes_.size(); }
    [[nodiscard]] std::size_t Free() const { return kCapacity - bytes_.size(); }
    [[nodiscard]] bool Full() const { return Free() == 0; }

    // Bytes beyond the capacity are lost.
    void Append(ByteView bytes);

    // Asking for more than the ring holds removes nothing.
    void Drop(std::size_t count);
    void Clear() { bytes_.clear(); }

    // Looks at the front only; the caller drops a byte to move on after NoFrame.
    [[nodiscard]] ParseResult Parse(Packet& packet);

private:
    std::deque<std::uint8_t> bytes_;
};

}  // namespace qarv::transfer
