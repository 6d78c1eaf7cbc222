// The three-byte floating-point form in which packet loggers keep ranges: a sign and 15 bits of mantissa below an
// implied leading one, then an exponent as sign and magnitude.
#pragma once

#include <array>
#include <cstdint>

namespace qarv {

using LoggerFloat = std::array<std::uint8_t, 3>;

[[nodiscard]] float DecodeLoggerFloat(const LoggerFloat& bytes);

// Truncates. What is too large becomes the largest value; what is too small, or not a number, becomes zero.
[[nodiscard]] LoggerFloat EncodeLoggerFloat(float value);

}  // namespace qarv
