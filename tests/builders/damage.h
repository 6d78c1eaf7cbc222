// Damaged copies of a file, for showing that its reader never crashes, hangs or overruns.
#pragma once

#include <functional>

#include "common/base/bytes.h"

namespace qarv::test {

// Calls the check with the bytes cut at every length, and with each byte in turn set to several awkward values. Every
// copy is a block of its own, so that the sanitizers see a read past its end.
void ForEachDamage(ByteView good, const std::function<void(ByteView damaged)>& check);

}  // namespace qarv::test
