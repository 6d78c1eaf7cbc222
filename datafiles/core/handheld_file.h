// Opening a handheld-route file, whose memory bytes are decoded once into the records of a data file.
#pragma once

#include "datafiles/core/opener.h"

namespace qarv::datafiles {

// The info comes with the text to open; a failure gives null.
[[nodiscard]] std::unique_ptr<Item> OpenHandheldFile(Opener& opener, DataInfo& info);

}  // namespace qarv::datafiles
