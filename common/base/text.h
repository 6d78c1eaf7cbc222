// Small operations on texts in the ANSI code page. Case means the case of ASCII letters, whatever the language.
#pragma once

#include <fmt/printf.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarv {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] std::string ToUpper(std::string_view text);
[[nodiscard]] std::string ToLower(std::string_view text);

// Negative, zero or positive, as a sorts before, with or after b.
[[nodiscard]] int CompareNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view start);
[[nodiscard]] bool EndsWithNoCase(std::string_view text, std::string_view end);
[[nodiscard]] bool ContainsNoCase(std::string_view text, std::string_view part);

struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

// Whether a name fits a pattern with * and ?, ignoring case.
[[nodiscard]] bool MatchesWildcards(std::string_view name, std::string_view pattern);

[[nodiscard]] std::string_view Trim(std::string_view text);
[[nodiscard]] std::string_view TrimLeft(std::string_view text);
[[nodiscard]] std::string_view TrimRight(std::string_view text);

// The text before its first NUL.
[[nodiscard]] std::string_view UpToNul(std::string_view text);

// The pieces between separators, empty ones included.
[[nodiscard]] std::vector<std::string> Split(std::string_view text, std::string_view separator);
[[nodiscard]] std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
[[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// A name or value to show in a label as it is written: each & doubled, so that none marks an access key.
[[nodiscard]] std::string EscapeKeyMarks(std::string_view text);
// The access key that a label's & marks, in lower case, or none; && is a plain ampersand.
[[nodiscard]] std::optional<char> AccessKeyOf(std::string_view label);
// The words of a label as a message shows them: the & that marks its access key dropped, && made one &.
[[nodiscard]] std::string LabelWords(std::string_view label);

// The number that a text starts with, after any blanks; what follows it is ignored. The decimal mark is a point.
[[nodiscard]] std::optional<std::int64_t> LeadingInteger(std::string_view text, int base = 10);
[[nodiscard]] std::optional<double> LeadingDecimal(std::string_view text);

// The number that a text is, apart from blanks around it.
[[nodiscard]] std::optional<std::int64_t> ParseInteger(std::string_view text, int base = 10);
[[nodiscard]] std::optional<double> ParseDecimal(std::string_view text);

// Fills the % fields of a text that is known only at run time, such as a resource. One whose fields do not suit the
// arguments is returned as it is.
[[nodiscard]] std::string FillFields(std::string_view format, fmt::printf_args arguments);

// Fills the inserts of a system message as the system leaves them: %1 becomes the subject, other numbered inserts are
// dropped, and the escapes (%% %n %r %t %. %! %0) become what they stand for.
[[nodiscard]] std::string FillSystemInserts(std::string_view message, std::string_view subject);

template <typename... Args>
[[nodiscard]] std::string Sprintf(std::string_view format, const Args&... arguments) {
    return FillFields(format, fmt::make_printf_args(arguments...));
}

}  // namespace qarv
