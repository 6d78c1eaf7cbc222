// In the tables, A, B and C stand for data files whose values are 10, 4 and 2.
#include "sumeditor/core/expression.h"

#include <gmock/gmock.h>

#include "datafiles/testing/memory_data_library.h"
#include "sumeditor/core/sum_document.h"
#include "tests/builders/damage.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::sumeditor {
namespace {

// The name has an unbalanced bracket, which must not count as one.
std::string PathOf(char file) {
    return fmt::format(R"(D:\site({}.dat)", ToLower(file));
}

std::string Spelled(std::string_view shorthand) {
    std::string text;
    for (const char c : shorthand) text += c >= 'A' && c <= 'C' ? '"' + PathOf(c) + '"' : std::string(1, c);
    return text;
}

Expression Parse(std::string_view shorthand) {
    std::vector<ParseError> errors;
    Expression expression(Spelled(shorthand), errors);
    EXPECT_THAT(errors, testing::IsEmpty()) << shorthand;
    return expression;
}

Part ClickOn(const Expression& expression, int position) {
    return expression.HitTest(position, position + 1);
}

// What the library makes of the line that would be saved.
double ValueOf(const Expression& expression) {
    test::MemoryFileSystem files;
    for (const auto& [file, value] : {std::pair{'A', 10}, {'B', 4}, {'C', 2}}) {
        files.Put(PathOf(file), test::DataFileBuilder(Strategy::Count).Samples({value}).Build());
    }
    test::MemoryDataLibrary library(files);
    const auto sum = datafiles::DataSeries::Open(library, SumLineOf({"Site"}, expression.Definition()), {}, "");
    return sum ? sum->Info().EngineeringValue(sum->Sample(0)) : std::nan("");
}

TEST(Expression, IsShownAndWrittenAsItMeans) {
    const std::tuple<const char*, const char*, const char*, double> cases[] = {
        {"A+B*C", "((a+b)*c)", "A+B*C", 28},
        {"((A +B))\r\n", "(a+b)", "A+B", 14},
        {"(A)*(B)", "(a*b)", "(A)*(B)", 40},
        {"+A", "a", "A", 10},
        {"-A+B", "(-a+b)", "-A+B", -6},
        {"-(A-B)", "-(a-b)", "-(A-B)", -6},
        {"A-(-B*<2>)", "(a-(-b*c))", "A-(-B*<2>)", 18},
    };
    for (const auto& [text, shown, written, value] : cases) {
        const Expression expression = Parse(text);
        EXPECT_EQ(expression.DisplayText(), shown);
        EXPECT_EQ(expression.Definition(), Spelled(written));
        EXPECT_NEAR(ValueOf(expression), value, 1e-3) << text;
    }
}

TEST(Expression, AFaultyTextIsNamedAndShownInPart) {
    using enum ParseError;
    const std::tuple<const char*, const char*, std::vector<ParseError>> cases[] = {
        {"A+", "(a+)", {}},
        {"( ", "", {NoString}},
        {"A+ B", "a", {InvalidOperation}},
        {"x+A", "(+a)", {NoLeftHandSide}},
        {"(A+B))", "", {MissingBracket}},
        {"A*2>+B", "(+a)", {MissingAngle}},
        {"(x\")*A", "(*a)", {MissingQuote}},
    };
    for (const auto& [text, shown, expected] : cases) {
        std::vector<ParseError> errors;
        EXPECT_EQ(Expression(Spelled(text), errors).DisplayText(), shown) << text;
        EXPECT_EQ(errors, expected) << text;
    }

    test::ForEachDamage(AsBytes(Spelled("-A*(B+<2>)/C")), [](ByteView damaged) {
        std::vector<ParseError> errors;
        Expression expression(AsText(damaged), errors);
        expression.RemoveItem(ClickOn(expression, 3));
    });
}

// Each bracket and each operator is a level; nothing past the deepest is read.
TEST(Expression, ATextNestedTooDeeplyIsRefused) {
    const auto nested = [](int depth) { return std::string(depth, '(') + "A" + std::string(depth, ')'); };
    std::string chain = "A";
    for (int more = 1; more < 257; ++more) chain += "+A";

    EXPECT_EQ(Parse(nested(255)).Definition(), Spelled("A"));
    EXPECT_EQ(Parse(chain.substr(2)).Glyphs().size(), 256 * 2 - 1 + 2 * 255);
    for (const std::string& text : {nested(256), nested(20000), chain}) {
        std::vector<ParseError> errors;
        (void)Expression(Spelled(text), errors);
        EXPECT_EQ(errors, std::vector{ParseError::TooDeep}) << text.size();
    }
}

TEST(Expression, AClickSelectsThePartAndSaysWhatCanBeDoneToIt) {
    const Expression expression = Parse("A+B*<2>");  // ((a+b)*c)
    const auto summary = [](const Part& part) {
        return fmt::format("{}-{} {}{}{}", part.start, part.end, part.canEdit ? "E" : "", part.canInsert ? "I" : "",
                           part.canRemove ? "R" : "");
    };
    const char* expected[] = {"0-9 I",  "1-6 IR", "2-3 EIR", "3-4 E", "4-5 EIR",
                              "1-6 IR", "6-7 E",  "7-8 ER",  "0-9 I", "0-9 I"};
    for (int position = 0; position < std::ssize(expected); ++position) {
        EXPECT_EQ(summary(ClickOn(expression, position)), expected[position]);
    }
    EXPECT_EQ(summary(expression.HitTest(2, 5)), "1-6 IR");
    EXPECT_EQ(summary(expression.HitTest(0, 9)), "0-9 I");  // The whole expression, as a drag selects it.
    EXPECT_EQ(summary(Parse("-(A-B)").HitTest(0, 6)), "0-6 I");
    EXPECT_FALSE(expression.AllowsConstant(ClickOn(expression, 2)));
    EXPECT_TRUE(expression.AllowsConstant(ClickOn(expression, 4)));
}

TEST(Expression, AnInsertedOperandIsBoundToTheSelection) {
    const std::tuple<const char*, int, const char*, const char*, double> cases[] = {
        {"A", 0, "(a+b)", "A+C", 12},
        {"A*B", 3, "(a*(b+c))", "A*(B+C)", 60},
        {"A*B", 1, "((a+c)*b)", "(A+C)*B", 48},
        {"A*B", 0, "((a*b)+c)", "A*B+C", 42},
        {"A*B", 9, "((a*b)+c)", "A*B+C", 42},
        {"A*(A-B)", 3, "(a*((b-c)+d))", "A*(A-B+C)", 80},
        {"-(A-B)", 0, "(-(a-b)+c)", "-(A-B)+C", -4},
        {"-(A-B)", 1, "-((a-b)+c)", "-(A-B+C)", -8},
    };
    for (const auto& [text, position, shown, written, value] : cases) {
        Expression expression = Parse(text);
        expression.InsertItem(ClickOn(expression, position), '+', {.text = PathOf('C')});
        EXPECT_EQ(expression.DisplayText(), shown);
        EXPECT_EQ(expression.Definition(), Spelled(written));
        EXPECT_NEAR(ValueOf(expression), value, 1e-3) << written;
    }
}

TEST(Expression, RemovingLeavesADefinitionThatOpensOrChangesNothing) {
    const std::tuple<const char*, int, const char*, const char*> cases[] = {
        {"A+B", 3, "a", "A"},   {"A+B", 1, "b", "B"},           {"A+B", 0, "(a+b)", "A+B"},
        {"(A)", 0, "a", "A"},   {"A*(B+C)", 3, "a", "A"},       {"A*(B+C)-A", 2, "((b+c)-d)", "B+C-A"},
        {"A*(B)", 3, "a", "A"}, {"A*<2>", 1, "(a*b)", "A*<2>"}, {"A*(B+<2>)", 4, "(a*(b+c))", "A*(B+<2>)"},
    };
    for (const auto& [text, position, shown, written] : cases) {
        Expression expression = Parse(text);
        expression.RemoveItem(ClickOn(expression, position));
        EXPECT_EQ(expression.DisplayText(), shown) << text;
        EXPECT_EQ(expression.Definition(), Spelled(written));
        EXPECT_FALSE(std::isnan(ValueOf(expression))) << written;
    }
}

TEST(Expression, OperandsBeyondTheLettersAreKept) {
    std::string text = "A";
    for (int count = 1; count < 53; ++count) text += "+B";
    const Expression expression = Parse(text);
    EXPECT_THAT(expression.DisplayText(), testing::EndsWith("+Z)+?)"));
    EXPECT_FALSE(expression.HasLettersLeft());
    EXPECT_EQ(expression.Definition(), Spelled(text));
}

TEST(SumText, AConstantKeepsItsValue) {
    EXPECT_EQ(ConstantText("2.5x"), "2.500000");
    EXPECT_EQ(ConstantText("0.0000116"), "0.0000116");
    EXPECT_EQ(ConstantText("-4e-7"), "-0.0000004");
    for (const char* bad : {"", "abc", "0", "inf", "1e999"}) EXPECT_FALSE(ConstantText(bad)) << bad;
}

TEST(SumText, TheHeaderCannotSteerAViewer) {
    EXPECT_EQ(ViewerArgumentsOf({" /c a|b", "x.QVG", "l/s", 100, true}, R"("a.dat")"),
              R"( _c a_b,x_QVG,l/s,100.000000="a.dat")");
}

}  // namespace
}  // namespace qarv::sumeditor
