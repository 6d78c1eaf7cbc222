// Opening channel data files. The info comes with the text to open; a failure gives null.
#pragma once

#include "datafiles/core/opener.h"

namespace qarv::datafiles {

// "1234_01.DAT": the copies in the data folder and in the temporary folder, joined in time.
[[nodiscard]] std::unique_ptr<Item> OpenDataFile(Opener& opener, DataInfo& info);

// "1234_01.007": a recording of a temporary site.
[[nodiscard]] std::unique_ptr<Item> OpenTemporaryCopy(Opener& opener, DataInfo& info);

}  // namespace qarv::datafiles
