#include "features/api/verscribe.h"
#include "tests/rig/rig.h"
#include "win/module.h"

namespace qarv::features {
namespace {

using testing::FieldsAre;

TEST(Verscribe, AnswersFromTheTableBesideIt) {
    const win::OwnedModule library(LoadLibraryA(rig::SuitePath("Verscribe.dll").c_str()));
    decltype(Verscribe_Features)* function = nullptr;
    ASSERT_TRUE(win::BindExport(library.get(), "Verscribe_Features", function));
    const auto ask = [&](const char* identity, int nameSize = 20) {
        std::uint32_t mask = 99;
        char name[20];
        const int result = function(identity, &mask, name, nameSize);
        return std::tuple(result, mask, std::string(name));
    };

    EXPECT_THAT(ask("V212", 5), FieldsAre(1, 0, "Devi")) << "The shipped table has no entries.";
    rig::PutFile(rig::SuitePath("Verscribe.DEF"), "tVnLevel Logger\r\nm2v200c0401\r\n");
    EXPECT_THAT(ask("V212"), FieldsAre(0, 0x401, "LevelLogger"));
    EXPECT_THAT(ask("V199"), FieldsAre(1, 0, "LevelLogger"));
}

}  // namespace
}  // namespace qarv::features
