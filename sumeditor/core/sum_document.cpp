#include "sumeditor/core/sum_document.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"

namespace qarv::sumeditor {

SumHeader HeaderOf(const datafiles::DataInfo& info) {
    return {info.header.site, info.header.measurand, info.header.units, info.header.range, info.rangeGiven};
}

std::string DefinitionOf(const datafiles::DataInfo& info) {
    return info.definition.find('"') == std::string::npos ? Quoted(info.definition) : info.definition;
}

bool FitsSumLine(std::string_view field) {
    return field.find_first_of(",=") == field.npos;
}

std::string SumLineOf(const SumHeader& header, std::string_view definition) {
    const std::string range = header.rangeGiven ? fmt::format("{:f}", header.range) : "";
    return fmt::format("{},{},{},{}={}", header.site, header.measurand, header.units, range, definition);
}

std::string ViewerArgumentsOf(const SumHeader& header, std::string_view definition) {
    std::string fields = SumLineOf(header, "");
    std::ranges::replace(fields, '|', '_');
    for (std::size_t at; (at = ToLower(fields).find(".qvg")) != fields.npos;) fields[at] = '_';

    char& first = *std::ranges::find_if_not(fields, IsSpace);
    if (first == '/' || first == '-' || first == '"') first = '_';
    return fields.append(definition);
}

std::optional<datafiles::DataInfo> LookUp(datafiles::DataLibrary& library, const std::string& text,
                                          const std::string& caption) {
    const auto series = datafiles::DataSeries::Open(library, text, {.offerDownload = false}, caption);
    return series ? std::optional(series->Info()) : std::nullopt;
}

}  // namespace qarv::sumeditor
