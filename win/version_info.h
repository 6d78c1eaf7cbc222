// The version resource of the running program.
#pragma once

#include <optional>
#include <string>

namespace qarv::win {

// A text such as "FileVersion", in the resource's first translation.
[[nodiscard]] std::optional<std::string> QueryVersionString(const std::string& name);

}  // namespace qarv::win
