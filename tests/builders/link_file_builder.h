// Part lists for tests.
#pragma once

#include "common/formats/link_file.h"

namespace qarv::test {

[[nodiscard]] Bytes LinkFileOf(const DataFileHeader& header, const std::vector<LinkFileEntry>& entries);

}  // namespace qarv::test
