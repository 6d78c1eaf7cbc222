// The texts of Values' resources, as its portable code gets them.
#pragma once

#include <functional>
#include <string>

#include "values/res/ids.h"

namespace qarv::values {

// Gives the text of a string resource.
using TextSource = std::function<std::string(int id)>;

}  // namespace qarv::values
