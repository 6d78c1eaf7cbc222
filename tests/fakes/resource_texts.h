// The texts of a resource script's string tables, so that native tests see what a user would.
#pragma once

#include <map>
#include <string>

namespace qarv::test {

// The script's path is from the root of the tree. Its ids may be named in the headers that it includes.
[[nodiscard]] std::map<int, std::string> ReadResourceTexts(const std::string& script);

}  // namespace qarv::test
