#include "common/formats/sum_line.h"

#include "common/base/text.h"
#include "common/formats/data_file.h"

namespace qarv {
namespace {

std::string Fitted(std::string_view text, std::size_t fieldSize) {
    return std::string(text.substr(0, fieldSize - 1));
}

}  // namespace

std::size_t FindLastOutsidePaths(std::string_view text, std::string_view wanted) {
    for (std::size_t at = text.size(); at-- > 0;) {
        if (wanted.find(text[at]) != wanted.npos) return at;
        if (text[at] != '"') continue;
        if (const std::size_t opening = text.substr(0, at).rfind('"'); opening != text.npos) at = opening;
    }
    return text.npos;
}

std::size_t FindOpeningBracket(std::string_view text) {
    std::size_t at = text.size();
    for (int depth = 1; depth > 0; depth += text[at] == '(' ? -1 : 1) {
        at = FindLastOutsidePaths(text.substr(0, at), "()");
        if (at == text.npos) break;
    }
    return at;
}

std::optional<SumLine> SplitSumLine(std::string_view line) {
    const std::size_t equals = FindLastOutsidePaths(line, "=");
    if (equals == line.npos) return std::nullopt;
    std::vector<std::string> fields = Split(line.substr(0, equals), ",");
    if (fields.size() == 2) fields.resize(4);
    if (fields.size() < 4) return std::nullopt;
    return SumLine{.site = Fitted(fields[0], kSiteNameSize),
                   .measurand = Fitted(fields[1], kMeasurandSize),
                   .units = Fitted(fields[2], kUnitsSize),
                   .range = LeadingDecimal(fields[3]).value_or(0),
                   .definition = std::string(line.substr(equals + 1))};
}

SumLine SumLineTitles(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == line.npos) return {.site = Fitted(line.substr(0, line.find('=')), kSiteNameSize)};
    const std::string_view rest = line.substr(comma + 1);
    return {.site = Fitted(line.substr(0, comma), kSiteNameSize),
            .measurand = Fitted(rest.substr(0, rest.find_first_of(",=")), kMeasurandSize)};
}

}  // namespace qarv
