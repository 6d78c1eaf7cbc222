#include "panels/core/value_text.h"

#include <cmath>
#include <vector>

namespace qarv::panels {
namespace {

constexpr float kNearZero = 1e-10F;
constexpr float kJustBelowOne = 0.9999999F;
constexpr int kLargestPower = 20;

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The value's digits, one more than asked, each the whole part of what remains times ten.
std::vector<int> Digits(float x, int count) {
    std::vector<int> digits;
    for (int i = 0; i < count; ++i) {
        const int digit = static_cast<int>(x);
        digits.push_back(digit);
        x = (x - static_cast<float>(digit)) * 10;
    }
    return digits;
}

// Drops the last digit, rounding half up into the others. True when the first digit overflows.
bool RoundAway(std::vector<int>& digits) {
    const int last = digits.back();
    digits.pop_back();
    if (last < 5) return false;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (++*digit < 10) return false;
        *digit = 0;
    }
    return true;
}

}  // namespace

std::string FormatLoggerValue(float value, char exponentLetter, int digits) {
    if (value > -kNearZero && value < kNearZero) return "0";
    std::string text = value < 0 ? "-" : "";
    float x = std::fabs(value);

    int power = 0;
    if (x < 1) {
        while (x < kJustBelowOne && power > -kLargestPower) {
            --power;
            x *= 10;
        }
    } else {
        while (x >= 10 && power < kLargestPower) {
            ++power;
            x /= 10;
        }
    }
    if (power >= kLargestPower || power <= -kLargestPower) return text;
    if (-digits < power && power < 0) {
        // Small enough to write with leading zeros after the point.
        x = static_cast<float>(x / std::pow(10.0, -power));
        power = 0;
    }

    std::vector<int> shown = Digits(x, digits + 1);
    if (RoundAway(shown)) {
        shown.assign(static_cast<std::size_t>(digits), 0);
        shown.front() = 1;
        ++power;
    }
    std::string figures;
    for (const int digit : shown) figures += static_cast<char>('0' + digit);

    if (power == digits - 1) return text + figures;
    if (power < 0 || power > digits - 1) {
        text += figures.substr(0, 1) + "." + figures.substr(1) + exponentLetter;
        return text + (power > 0 ? TwoDigits(power) : "-" + TwoDigits(-power));
    }
    const auto point = static_cast<std::size_t>(power + 1);
    return text + figures.substr(0, point) + "." + figures.substr(point);
}

}  // namespace qarv::panels
