// The texts of a data file's row, from its header, as the lists show them.
#pragma once

#include <optional>
#include <string>

#include "transfer/core/source_tree.h"

namespace qarv::transfer {

struct RowTexts {
    std::string site;
    std::string measurand;
    std::string units;
    std::string start;
    int image = 0;  // 0 unknown, 1 a data file, 2 not one.
};

// None while the header is unknown.
[[nodiscard]] std::optional<RowTexts> RowTextsOf(const EntryView& entry, const std::string& invalidText);

}  // namespace qarv::transfer
