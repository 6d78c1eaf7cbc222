#include "graph/core/command_line.h"

#include "graph/tests/graph_fixture.h"

namespace qarv::graph {
namespace {

TEST(CommandLine, TakesSwitchesAndThenFiles) {
    const auto [options, graphPath, invalid] = ParseCommandLine("/Cs:08:00:00,01/02/2003m /e:08:00:00,02/02/2003 a|b");
    EXPECT_EQ(invalid, 0);
    EXPECT_TRUE(options.copyRange && options.minimise && !options.inferFlow);
    EXPECT_EQ(options.start, (DateTime{2003, 2, 1, 8}));
    EXPECT_EQ(options.end, (DateTime{2003, 2, 2, 8}));
    EXPECT_THAT(options.files, ElementsAre("a", "b"));

    const std::string sum = R"(A|B,Flow,l/s,="C:\x.qvg\)" + std::string(1000, 'a') + R"(.dat"*<2>)";
    EXPECT_THAT(ParseCommandLine("/i " + sum).options.files, ElementsAre(sum));
    EXPECT_THAT(ParseCommandLine(R"("C:\my data\a.dat")").options.files, ElementsAre(R"(C:\my data\a.dat)"));
    EXPECT_EQ(ParseCommandLine(R"("C:\my data\a.QVG")").graphPath, R"(C:\my data\a.QVG)");
    EXPECT_EQ(ParseCommandLine("/m x.qvg").graphPath, "/m x.qvg");
}

TEST(CommandLine, NamesTheSwitchThatIsWrong) {
    for (const auto& [text, letter] : {std::pair{"/cX a", 'x'},
                                       {"/s:08:00:00,01/13/2003 a", 's'},
                                       {"/e:08:00:00,31/02/2003 a", 'e'},
                                       {"/s a", 's'},
                                       {"/s:08:00:00,01/02/2003 /e:08:00:00,01/02/2003 a", 'e'}}) {
        EXPECT_EQ(ParseCommandLine(text).invalidSwitch, letter) << text;
    }
}

TEST(CommandLine, JudgesANameByItsOwnExtension) {
    for (const char* name : {"C:\\my.data\\a.DAT", "a.b.sum", "a.007", "a.datx"}) EXPECT_TRUE(IsDataFileName(name));
    for (const char* name : {"C:\\my.data\\a.txt", "C:\\my.data\\a", "a.07"}) EXPECT_FALSE(IsDataFileName(name));
    EXPECT_EQ(GraphPathFor("a.dat", "C:\\my.data\\"), "C:\\MY.DATA\\A.QVG");
    EXPECT_EQ(GraphPathFor(R"(S,M="a.dat")", "C:\\"), std::nullopt);
}

}  // namespace
}  // namespace qarv::graph
