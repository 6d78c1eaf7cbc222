#include "values/core/command_line.h"

#include <gmock/gmock.h>

#include "tests/builders/printers.h"

namespace qarv::values {
namespace {

struct Case {
    std::string text;
    std::optional<DateTime> start;
    std::string name;
    char invalid = 0;
};

TEST(CommandLineTest, TakesAStartThenTheNameAsItStands) {
    const std::string longSum = "Hill,Flow,l/s,=\"c:\\data\\0001_01.dat\"" + std::string(600, '+') + "<1>";
    const std::vector<Case> cases{
        {"/S:10:00:00,01/04/1996 C:\\DATA\\0017_03.DAT", DateTime{1996, 4, 1, 10}, "C:\\DATA\\0017_03.DAT"},
        {"-s:23:59:58,29/02/2000 c:\\data\\a b.dat", DateTime{2000, 2, 29, 23, 59, 58}, "c:\\data\\a b.dat"},
        {"/S:10:00:00,01/04/1996", DateTime{1996, 4, 1, 10}, ""},
        {"\"C:\\My Data\\0017_03.dat\"", std::nullopt, "C:\\My Data\\0017_03.dat"},
        {longSum, std::nullopt, longSum},
        {"", std::nullopt, ""},
        {"/X C:\\DATA\\0017_03.DAT", std::nullopt, "", 'X'},
        {"/S:10:00:00,01/04/1996X f.dat", DateTime{1996, 4, 1, 10}, "", 'X'},
        {"/S:10:00:00,31/02/2000 f.dat", std::nullopt, "", 'S'},
        {"/S:24:00:00,01/01/2000 f.dat", std::nullopt, "", 'S'},
        {"/S f.dat", std::nullopt, "", 'S'},
    };
    for (const Case& each : cases) {
        const CommandLine line = ParseCommandLine(each.text);
        EXPECT_EQ(line.invalidOption, each.invalid) << each.text;
        if (each.invalid != 0) continue;
        EXPECT_EQ(line.start, each.start) << each.text;
        EXPECT_EQ(line.name, each.name) << each.text;
    }
}

}  // namespace
}  // namespace qarv::values
