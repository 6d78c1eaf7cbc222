// Opening sums. A definition is read from its right end, with no precedence: its last operand and the operator before
// that make one node, and all that stands to the left is opened as the other operand.
//
// The info comes with the text to open; a failure gives null.
#pragma once

#include "datafiles/core/opener.h"

namespace qarv::datafiles {

[[nodiscard]] std::unique_ptr<Item> OpenSumFile(Opener& opener, DataInfo& info);

// A whole sum line, or a definition alone.
[[nodiscard]] std::unique_ptr<Item> OpenInlineSum(Opener& opener, DataInfo& info);

}  // namespace qarv::datafiles
