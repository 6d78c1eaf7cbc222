// The texts of a GSM logger: its modem's error numbers and the codes of its event log. The texts themselves are in
// the string table; each has the id of its number's place here, and a number whose id has no text is unknown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qarv::comms {

// A text of the string table; empty for an id that has none.
using TextSource = std::function<std::string(int id)>;

// The string ids: "+CMS ERROR: n" at kCmsTexts + n, "+CME ERROR: n" at kCmeTexts + n, event code c at kEventTexts + c.
inline constexpr int kCmsTexts = 4000;
inline constexpr int kCmeTexts = 5000;
inline constexpr int kEventTexts = 6000;
inline constexpr std::uint32_t kCmeCode = 0x8000;  // Added to a +CME number, so that one number space holds both.
inline constexpr std::uint32_t kLongestErrorNumber = 999;

// The text of a GSM error code (a +CMS number, or 0x8000 plus a +CME number); none when it is unknown.
[[nodiscard]] std::optional<std::string> GsmErrorText(std::uint32_t code, const TextSource& texts);

// The code of the first "+CMS ERROR:" in a modem answer, else of its "+CME ERROR:"; none without either. The number
// starts at the second character after the colon.
[[nodiscard]] std::optional<std::uint32_t> ParseGsmErrorCode(std::string_view answer);

// The text of the GSM error in an answer; none when it has none, or an unknown one.
[[nodiscard]] std::optional<std::string> ParseGsmError(std::string_view answer, const TextSource& texts);

}  // namespace qarv::comms
