// The one line of a sum file (".sum"): "site,measurand,units,range=definition" or "site,measurand=definition".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qarv {

struct SumLine {
    std::string site;  // The three texts are cut to fit a data file's header.
    std::string measurand;
    std::string units;
    double range = 0;  // 0: none is given.
    std::string definition;
};

// The last of the wanted characters that is not inside a quoted path. Quotes are paired from the right, because a site
// name to the left may hold a lone one.
[[nodiscard]] std::size_t FindLastOutsidePaths(std::string_view text, std::string_view wanted);

// The '(' that a ')' after the text would close.
[[nodiscard]] std::size_t FindOpeningBracket(std::string_view text);

// None when a separator is missing.
[[nodiscard]] std::optional<SumLine> SplitSumLine(std::string_view line);

// Only the site and the measurand, for a list of files. Any text gives some.
[[nodiscard]] SumLine SumLineTitles(std::string_view line);

}  // namespace qarv
