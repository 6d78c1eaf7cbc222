// Opening a part list, whose entries are placed on one time axis and brought to one scale.
#pragma once

#include "datafiles/core/opener.h"

namespace qarv::datafiles {

// The info comes with the text to open; a failure gives null.
[[nodiscard]] std::unique_ptr<Item> OpenPartList(Opener& opener, DataInfo& info);

}  // namespace qarv::datafiles
