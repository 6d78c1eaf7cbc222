#include "features/core/feature_table.h"

#include <gmock/gmock.h>

#include "tests/builders/damage.h"

namespace qarv::features {
namespace {

constexpr std::string_view kTable =
    "c1\n"
    "tV nLevel Logger\r\n"
    "m2 v250 c0\r"
    "   v230 nLater\n"
    "   v200 c04a1\n"
    "   v100 nToo late\n"
    "m3 v3x0 c7\n"
    "   x c7\n"
    "   v300 c00000000000000000000000000000000000000000000007\n"
    "m4 c0\n"
    "tA v100 c1g2\n"
    "tB nBare\n"
    "m\n"
    "c1\n"
    "m1 c4\n"
    "tB\n"
    "t\n"
    "c2";

TEST(FeatureTable, TakesTheFirstMaskThatApplies) {
    const std::tuple<const char*, const char*, std::optional<std::uint32_t>> cases[] = {
        {"V212", "LevelLogger", 0x4A1},
        {"V260", "Later", 0x4A1},    // A mask of 0 does not end the reading...
        {"V400", "LevelLogger", 0},  // ...but counts as found.
        {"V199", "LevelLogger", std::nullopt},
        {"V312", "LevelLogger", std::nullopt},  // Its lines are malformed or too long.
        {"A100", "Device A", 0x102},
        {"U100", "Device U", std::nullopt},
        {"B100", "Bare", 4},  // A bare "m" names no model, and a bare "t" no type.
        {"B200", "Bare", std::nullopt},
    };
    for (const auto& [identity, name, mask] : cases) {
        EXPECT_THAT(LookUpFirmware(kTable, identity), testing::FieldsAre(name, mask)) << identity;
    }
}

TEST(FeatureTable, NoDamageOverruns) {
    test::ForEachDamage(AsBytes(kTable),
                        [](ByteView damaged) { std::ignore = LookUpFirmware(AsText(damaged), "V212"); });
}

}  // namespace
}  // namespace qarv::features
