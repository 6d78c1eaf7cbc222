#include "common/formats/logger_float.h"

#include <cmath>

#include "common/base/bytes.h"

namespace qarv {
namespace {

constexpr std::uint8_t kSign = 0x80;
constexpr int kLeadingOne = 0x8000;
constexpr int kMantissaBits = 16;
constexpr int kLargestExponent = 127;
constexpr std::uint8_t kExponentOfZero = 0xFF;
constexpr LoggerFloat kZero{0, 0, kExponentOfZero};

}  // namespace

float DecodeLoggerFloat(const LoggerFloat& bytes) {
    const auto [high, low, exponentByte] = bytes;
    if (exponentByte == kExponentOfZero) return 0;
    const int exponent = (exponentByte & kSign) != 0 ? -(exponentByte & ~kSign) : exponentByte;
    const double magnitude = std::ldexp(kLeadingOne | high << 8 | low, exponent - kMantissaBits);
    return static_cast<float>((high & kSign) != 0 ? -magnitude : magnitude);
}

LoggerFloat EncodeLoggerFloat(float value) {
    if (value == 0 || std::isnan(value)) return kZero;
    const std::uint8_t sign = value < 0 ? kSign : 0;

    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);
    if (std::isinf(value) || exponent > kLargestExponent) return {LowByte(sign | 0x7F), 0xFF, kLargestExponent};
    if (exponent <= -kLargestExponent) return kZero;

    const int mantissa = static_cast<int>(std::ldexp(fraction, kMantissaBits)) - kLeadingOne;
    return {LowByte(sign | HighByte(mantissa)), LowByte(mantissa), LowByte(exponent < 0 ? kSign - exponent : exponent)};
}

}  // namespace qarv
