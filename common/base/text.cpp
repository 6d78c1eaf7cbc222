#include "common/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qarv {
namespace {

// Reads a number off the front of the text.
template <typename Number, typename... Options>
std::optional<Number> TakeNumber(std::string_view& text, Options... options) {
    text = TrimLeft(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, options...);
    if (error != std::errc{} || !std::isfinite(static_cast<double>(number))) return std::nullopt;
    text.remove_prefix(end - text.data());
    return number;
}

bool SameLetter(char a, char b) {
    return ToUpper(a) == ToUpper(b);
}

}  // namespace

std::string ToUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ToUpper(c);
    return result;
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ToLower(c);
    return result;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const auto [left, right] = std::ranges::mismatch(a, b, SameLetter);
    const int leftCode = left == a.end() ? -1 : static_cast<unsigned char>(ToLower(*left));
    const int rightCode = right == b.end() ? -1 : static_cast<unsigned char>(ToLower(*right));
    return leftCode - rightCode;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, SameLetter);
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return EqualNoCase(text.substr(0, start.size()), start);
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetter) != text.end();
}

// In one pass, going back only to the last star: trying every split at every star takes exponential time on a
// pattern of many stars.
bool MatchesWildcards(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::optional<std::size_t> star;  // In the pattern, with the place in the name that it has taken up to.
    std::size_t starTakesUpTo = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starTakesUpTo = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star) {
            p = *star + 1;
            n = ++starTakesUpTo;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string_view Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (std::size_t at; !separator.empty() && (at = text.find(separator)) != text.npos;) {
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    return fmt::to_string(fmt::join(pieces, separator));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return Join(Split(text, from), to);
}

std::string EscapeKeyMarks(std::string_view text) {
    return ReplaceAll(text, "&", "&&");
}

std::optional<char> AccessKeyOf(std::string_view label) {
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] != '&') return ToLower(label[i + 1]);
        ++i;
    }
    return std::nullopt;
}

std::string LabelWords(std::string_view label) {
    std::string words;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && ++i == label.size()) break;
        words += label[i];
    }
    return words;
}

std::string FillSystemInserts(std::string_view message, std::string_view subject) {
    std::string filled;
    for (std::size_t k = 0; k < message.size(); ++k) {
        const char c = message[k];
        if (c != '%' || k + 1 == message.size()) {
            filled += c;
            continue;
        }
        const char next = message[++k];
        if (next == '0') break;
        if (IsDigit(next)) {
            std::size_t end = k;
            while (end < message.size() && IsDigit(message[end])) ++end;
            if (message.substr(k, end - k) == "1") filled += subject;
            // An insert may carry its printf format between two exclamation marks.
            if (end < message.size() && message[end] == '!') {
                const std::size_t close = message.find('!', end + 1);
                end = close == std::string_view::npos ? message.size() : close + 1;
            }
            k = end - 1;
            continue;
        }
        switch (next) {
            case 'n': filled += "\r\n"; break;
            case 'r': filled += '\r'; break;
            case 't': filled += '\t'; break;
            default: filled += next; break;
        }
    }
    return filled;
}

std::optional<std::int64_t> LeadingInteger(std::string_view text, int base) {
    return TakeNumber<std::int64_t>(text, base);
}

std::optional<double> LeadingDecimal(std::string_view text) {
    return TakeNumber<double>(text);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, int base) {
    const auto number = TakeNumber<std::int64_t>(text, base);
    return Trim(text).empty() ? number : std::nullopt;
}

std::optional<double> ParseDecimal(std::string_view text) {
    const auto number = TakeNumber<double>(text);
    return Trim(text).empty() ? number : std::nullopt;
}

std::string FillFields(std::string_view format, fmt::printf_args arguments) {
    try {
        return fmt::vsprintf(format, arguments);
    } catch (const fmt::format_error&) {
        return std::string(format);
    }
}

}  // namespace qarv
