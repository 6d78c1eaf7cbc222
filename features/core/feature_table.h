// The feature table: a text that gives the name and the feature mask of each logger firmware. The user guide describes
// its grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qarv::features {

struct Firmware {
    std::string name;
    std::optional<std::uint32_t> mask;
};

// The identity is a type letter and three digits, of which the first is the model and all three are the version.
[[nodiscard]] Firmware LookUpFirmware(std::string_view table, std::string_view identity);

}  // namespace qarv::features
