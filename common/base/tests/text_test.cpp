#include "common/base/text.h"

#include <gtest/gtest.h>

#include "common/base/path.h"

namespace qarv {
namespace {

TEST(Text, LeadingNumbersIgnoreWhatFollowsAndWholeOnesDoNot) {
    EXPECT_EQ(LeadingInteger("  +12ab"), 12);
    EXPECT_EQ(LeadingDecimal("-2.5e1x"), -25.0);
    EXPECT_EQ(ParseInteger(" fF ", 16), 255);
    EXPECT_EQ(ParseDecimal(".5"), 0.5);
    for (const char* bad : {"", "2.5x", "1,5", "+-1", "inf", "nan", "1e999"}) EXPECT_FALSE(ParseDecimal(bad)) << bad;
}

TEST(Text, AFormatThatDoesNotSuitItsArgumentsIsShownAsItIs) {
    EXPECT_EQ(Sprintf("%04lu_%02u %3.3s", 12, 3, std::string("March")), "0012_03 Mar");
    EXPECT_EQ(Sprintf("%d of %d", 1), "%d of %d");
}

TEST(Text, ASystemMessageNamesItsSubjectAndDropsTheInsertsItHasNoValueFor) {
    EXPECT_EQ(FillSystemInserts("Bad EXE format for %1.", R"(C:\Suite\help\graph.html)"),
              R"(Bad EXE format for C:\Suite\help\graph.html.)");
    EXPECT_EQ(FillSystemInserts("%1!s! needs %2 of %12.%n", "x"), "x needs  of .\r\n");
    EXPECT_EQ(FillSystemInserts("100%% done%0 and more", "x"), "100% done");
    EXPECT_EQ(FillSystemInserts("ends in %", "x"), "ends in %");
}

TEST(Text, ANameInALabelMarksNoKeyAndAMessageShowsALabelWithoutItsMark) {
    EXPECT_EQ(EscapeKeyMarks("Flow & Level"), "Flow && Level");
    EXPECT_EQ(LabelWords("C&urrent Flow && Level"), "Current Flow & Level");
    EXPECT_EQ(LabelWords(EscapeKeyMarks("A&B&&")), "A&B&&");
    EXPECT_EQ(LabelWords("ends in &"), "ends in ");
    EXPECT_EQ(AccessKeyOf("Co&mms"), 'm');
    EXPECT_EQ(AccessKeyOf("Flow && &Level"), 'l');
    EXPECT_EQ(AccessKeyOf("Flow && Level"), std::nullopt);
    EXPECT_EQ(AccessKeyOf("ends in &"), std::nullopt);
}

TEST(Text, WildcardsIgnoreCase) {
    EXPECT_TRUE(MatchesWildcards("0012_03.DAT", "0012_??.dat"));
    EXPECT_TRUE(MatchesWildcards("a.b.dat", "*.dat"));
    EXPECT_FALSE(MatchesWildcards("a.data", "*.dat"));
    EXPECT_TRUE(MatchesWildcards("ab", "**a*?**"));
    EXPECT_FALSE(MatchesWildcards("a", "*?*?"));
    EXPECT_TRUE(MatchesWildcards("", "**"));
    EXPECT_FALSE(MatchesWildcards("", "?"));
    EXPECT_TRUE(MatchesWildcards("xaxbxab", "*a*b"));
}

TEST(Text, WildcardsOfManyStarsTakeNoLongerThanAFew) {
    // A pattern from a peer on the cable; it once took exponential time.
    EXPECT_FALSE(MatchesWildcards(std::string(40, 'a'), std::string(40, '*') + "F"));
}

TEST(Path, APointInAFolderIsNoExtension) {
    EXPECT_EQ(WithExtension(R"(C:\my.data\site)", ".qvg"), R"(C:\my.data\site.qvg)");
    EXPECT_EQ(StemOf(R"(C:\my.data\a.b.dat)"), "a.b");
    EXPECT_EQ(JoinPath(FolderOf(R"(C:\a.dat)"), "b.dat"), R"(C:\b.dat)");
}

}  // namespace
}  // namespace qarv
