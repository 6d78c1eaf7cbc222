// The raw scale that all series share, in which 32766 stands for the full range.
#pragma once

#include <algorithm>
#include <limits>

#include "datafiles/api/data_library.h"
#include "datafiles/core/environment.h"

namespace qarv::datafiles {

inline constexpr int kByteWidening = kWordFullScale / kByteFullScale;

// An event rate of one event to an interval. Rates reach 32766 times that.
inline constexpr int kOneEvent = 65540;
inline constexpr double kEventValueLimit = double{kOneEvent} * kWordFullScale;

// qvdata_ex takes this 16-bit value, too, for "no data".
inline constexpr int kReservedWord = 16255;

[[nodiscard]] constexpr double ByteValue(std::uint8_t byte) {
    return byte == kMissingByte ? kMissingSample : byte * kByteWidening;
}

[[nodiscard]] constexpr double WordValue(std::int16_t word, Edition edition) {
    const bool isReserved = word == kReservedWord && edition == Edition::Current;
    return word > kWordFullScale || word < -kWordFullScale || isReserved ? kMissingSample : word;
}

// Cuts off the fraction. What does not fit 32 bits, or is no number, is missing.
[[nodiscard]] constexpr std::int32_t WholeValue(double raw) {
    return static_cast<std::int32_t>(raw > -kMissingSample && raw < kMissingSample ? raw : kMissingSample);
}

// Indexes and counts are worked out in 64 bits and presented in 32.
[[nodiscard]] constexpr std::int32_t LimitedIndex(std::int64_t index) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(index, -kLargest, kLargest));
}

[[nodiscard]] constexpr std::int32_t LimitedCount(std::int64_t count) {
    return std::max(LimitedIndex(count), 0);
}

}  // namespace qarv::datafiles
