#include "values/core/command_line.h"

#include <cstdio>

namespace qarv::values {
namespace {

// The letter S takes the colon, the time and the date behind it.
constexpr std::size_t kStartOptionLength = 21;

std::optional<DateTime> ReadStart(std::string_view afterLetter) {
    const std::string text(afterLetter.substr(0, kStartOptionLength - 1));
    int hour = -1, minute = -1, second = -1, day = -1, month = -1, year = -1;
    // NOLINTNEXTLINE(cert-err34-c): every field is checked below.
    if (std::sscanf(text.c_str(), ":%2d:%2d:%2d,%2d/%2d/%4d", &hour, &minute, &second, &day, &month, &year) != 6) {
        return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0 || year < 1) {
        return std::nullopt;
    }
    const DateTime start = MakeDateTime(year, month, day, hour, minute, second);
    if (!IsValid(start)) return std::nullopt;
    return start;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view text) {
    CommandLine line;
    if (text.starts_with('"')) {
        text.remove_prefix(1);
        if (const std::size_t last = text.rfind('"'); last != text.npos) text = text.substr(0, last);
    }
    while (text.starts_with('/') || text.starts_with('-')) {
        const std::string_view word = text.substr(0, text.find(' '));
        for (std::size_t k = 1; k < word.size(); ++k) {
            const char letter = word[k];
            if (letter != 'S' && letter != 's') {
                line.invalidOption = letter;
                return line;
            }
            line.start = ReadStart(word.substr(k + 1));
            if (!line.start) {
                line.invalidOption = letter;
                return line;
            }
            k += kStartOptionLength - 1;
        }
        const std::size_t blank = text.find(' ');
        text = blank == text.npos ? std::string_view{} : text.substr(blank + 1);
    }
    line.name = std::string(text);
    return line;
}

}  // namespace qarv::values
