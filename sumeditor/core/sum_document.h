// The sum that is being edited, and the line that stands for it in a file and on a viewer's command line.
#pragma once

#include "datafiles/api/data_library.h"
#include "sumeditor/core/expression.h"

namespace qarv::sumeditor {

struct SumHeader {
    std::string site;
    std::string measurand;
    std::string units;
    float range = 0;
    bool rangeGiven = false;  // Otherwise the library works the range out.
};

[[nodiscard]] SumHeader HeaderOf(const datafiles::DataInfo& info);

// What is not a sum becomes a definition of one operand.
[[nodiscard]] std::string DefinitionOf(const datafiles::DataInfo& info);

// Commas and the equals sign separate the fields of the line.
[[nodiscard]] bool FitsSumLine(std::string_view field);

[[nodiscard]] std::string SumLineOf(const SumHeader& header, std::string_view definition);

// The same, but with nothing in the header that a viewer would take for a switch, a list of files or a document.
[[nodiscard]] std::string ViewerArgumentsOf(const SumHeader& header, std::string_view definition);

// Opens a file or a sum line just to read its description. It never offers a download.
[[nodiscard]] std::optional<datafiles::DataInfo> LookUp(datafiles::DataLibrary& library, const std::string& text,
                                                        const std::string& caption);

}  // namespace qarv::sumeditor
