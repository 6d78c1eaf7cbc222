// How the panels show a scale value: a fixed number of significant digits, with an exponent only when the value is
// too large or too small for plain digits. Worked in single precision, as the loggers' own tools do.
#pragma once

#include <string>

namespace qarv::panels {

inline constexpr int kShownDigits = 5;

// 1234.5 -> "1234.5", 123456 -> "1.2346e05", 0.001234 -> "0.0012", 0 -> "0". A value of 1e20 or more, or a
// non-zero one below 1e-19, gives an empty text ("-" alone when negative).
[[nodiscard]] std::string FormatLoggerValue(float value, char exponentLetter = 'e', int digits = kShownDigits);

}  // namespace qarv::panels
