#include "tests/builders/damage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace qarv::test {

void ForEachDamage(ByteView good, const std::function<void(ByteView damaged)>& check) {
    for (std::size_t at = 0; at < good.size() && !testing::Test::HasFailure(); ++at) {
        SCOPED_TRACE(fmt::format("damage at byte {}", at));
        check(ToBytes(good.first(at)));
        for (const int value : {0x00, 0x7F, 0x80, 0xFF, good[at] + 1, good[at] - 1}) {
            Bytes changed = ToBytes(good);
            changed[at] = LowByte(value);
            check(changed);
        }
    }
}

}  // namespace qarv::test
