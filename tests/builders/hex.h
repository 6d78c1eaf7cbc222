// Bytes written out by hand.
#pragma once

#include "common/base/bytes.h"

namespace qarv::test {

// Hex("00 57 FF7F") gives four bytes.
[[nodiscard]] Bytes Hex(std::string_view digits);

}  // namespace qarv::test
