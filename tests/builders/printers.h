// How GoogleTest shows the suite's own types.
#pragma once

#include <fmt/format.h>

#include <ostream>

#include "common/formats/dates.h"

namespace qarv {

inline void PrintTo(const DateTime& t, std::ostream* out) {
    *out << fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace qarv
