#include "datafiles/tests/library_fixture.h"

namespace qarv::datafiles {
namespace {

class Sums : public LibraryFixture {
protected:
    // In engineering units, a is 15, b is 4 and c is 8.
    Sums() {
        Put("a.dat", DataFileBuilder(Strategy::Count).Scale(32766, 5).Samples({10}).Missing());
        Put("b.dat", DataFileBuilder(Strategy::Count).Scale(16383).Samples({8, 8}));
        Put("c.dat", DataFileBuilder(Strategy::Analogue).Scale(508, 2).Samples({3, 3}));
    }
};

TEST_F(Sums, GiveEngineeringValuesFromLeftToRight) {
    Put("x=(1.dat", DataFileBuilder(Strategy::Count).Samples({100}));
    Put("inner.sum", "Site,Flow=\"a.dat\"-\"b.dat\"\r\n");
    const std::pair<const char*, double> cases[] = {
        {R"("a.dat"+"b.dat")", 19},
        {R"("a.dat"-"c.dat")", 7},
        {R"("a.dat"*"c.dat")", 120},
        {R"("a.dat"/"b.dat")", 3.75},
        {R"("a.dat"/"c.dat")", 1.875},
        {R"("a.dat"-"b.dat"*"c.dat")", 88},
        {R"("a.dat"-("b.dat"*("c.dat")))", -17},
        {R"("a.dat"*<2>+<1>/<4>-<0.75>)", 7},
        {R"(-"a.dat")", -15},
        {R"(S,M,U,100=-"a.dat")", -15},
        {R"(S,M,U,100="a.dat"*<2>)", 30},
        {R"(6" main,M,U,1000=("x=(1.dat")+"a.dat")", 115},
        {R"("inner.sum"+"inner.sum")", 22},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        for (const DataSeries& series : {Open(text), OpenInOlder(text)}) {
            EXPECT_NEAR(series.Info().EngineeringValue(series.Sample(0)), expected, 1e-3);
            EXPECT_EQ(series.Sample(1), kGap);
        }
    }
}

TEST_F(Sums, AFileNamesItsResultAndOwnsItsOperands) {
    Put("12_3.sum", R"(Weir,A measurand too long,l/s,250.5="a.dat"+"c.dat")");
    {
        const DataInfo info = Open("12_3.sum").Info();
        EXPECT_EQ(info.header,
                  (DataFileHeader{"Weir", Strategy::Frequency, After(0), 15min, "A measurand to", "l/s", 250.5, 7}));
        EXPECT_EQ(std::tuple(info.rangeGiven, info.loggerId, info.definition),
                  std::tuple(true, 12, R"("a.dat"+"c.dat")"));
        EXPECT_EQ(std::tuple(info.rightOperand, info.leftOperand), std::tuple(DataHandle{1001}, DataHandle{1002}));
    }
    const DataSeries series = Open(R"(S,M,U,="a.dat"+"b.dat")");
    EXPECT_EQ(series.Info().handle, DataHandle{1000});
    EXPECT_FALSE(series.Info().rangeGiven);
    EXPECT_TRUE(library.IsOpen(DataHandle{1003}) && !library.IsOpen(DataHandle{1004}));
    EXPECT_FALSE(library.SetDataSum(series.Info().handle, 1));
}

TEST_F(Sums, OperandsAreAlignedInTime) {
    Put("early.dat", DataFileBuilder(Strategy::Count).Repeat(1, 10).Repeat(2, 5));
    Put("late.dat", DataFileBuilder(Strategy::Count).Start(After(10)).Repeat(40, 20));
    const DataSeries series = Open(R"("early.dat"+"late.dat")");
    EXPECT_EQ(std::tuple(series.Info().leftShift, series.Info().header.start), std::tuple(10, After(10)));
    EXPECT_EQ(All(series), Values(5, 21));
    EXPECT_EQ(Open(R"("late.dat"+"early.dat")").Info().rightShift, 10);
    EXPECT_EQ(Open(R"("a.dat"+"late.dat")").Info().sampleCount, 0);
}

TEST_F(Sums, WhatIsNoNumberIsMissing) {
    Put("zero.dat", DataFileBuilder(Strategy::Count).Scale(3.7f).Samples({0}));
    Put("flat.dat", DataFileBuilder(Strategy::Count).Scale(0).Samples({1}));
    EXPECT_EQ(Open(R"("a.dat"/"zero.dat")").Sample(0), kGap);
    EXPECT_EQ(Open(R"("flat.dat"+"flat.dat")").Sample(0), kGap);
}

TEST_F(Sums, BadDefinitionsAreExplained) {
    Put("fast.dat", DataFileBuilder(Strategy::Count).Interval(1min));
    const std::pair<const char*, std::string> cases[] = {
        {"\" \r\n", "No definition string."},
        {R"("a.dat"*2>)", "Missing <."},
        {R"("a.dat"*<x>)", "Bad or Zero Constant."},
        {R"("a.dat"^<2>)", "Unknown operator."},
        {R"(a.dat")", "Missing \\\"."},
        {R"("a.dat"+)", "Invalid character."},
        {R"(*"a.dat")", "Multiplication cannot be unary."},
        {R"(/"a.dat")", "Division cannot be unary."},
        {R"("a.dat"+"fast.dat")", "Incompatible data Files.\n(data rates are different)"},
        {R"("a.dat" + "b.dat")", "Unknown Operator."},
        {R"x("a.dat"))x", "Missing Bracket."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(Refusal(text), Texts{"Error in sum file definition!\n" + message});

    Put("three.sum", R"(S,M,U="a.dat")");
    EXPECT_EQ(Refusal("three.sum"), Texts{"Error reading file - three.sum"});
    EXPECT_EQ(Refusal(R"(<2>+"a.dat")"), Texts{"Error reading file - <2>"});
    EXPECT_EQ(Refusal("absent.sum"), Texts{"File not found : absent.sum"});
    EXPECT_EQ(Refusal("three.sum", {.inferFlow = true}),
              Texts{"Inference of Flow graphs cannot be\ncalculated from .SUM files as yet!"});
}

TEST_F(Sums, EndlessNestingIsRefused) {
    Put("one.sum", R"(S,M="two.sum"+"a.dat")");
    Put("two.sum", R"(S,M="C:\DATA\ONE.SUM"+"a.dat")");
    EXPECT_EQ(Refusal("one.sum"), Texts{R"(Error reading file - C:\DATA\ONE.SUM)"});

    // Each bracket and each operator opens what it holds one level deeper.
    const auto nested = [](int depth) { return std::string(depth, '(') + "\"a.dat\"" + std::string(depth, ')'); };
    const auto chained = [](int operands) {
        std::string text = "\"a.dat\"";
        for (int more = 1; more < operands; ++more) text += "+\"a.dat\"";
        return text;
    };
    EXPECT_EQ(Open(nested(254)).Sample(0), 10);
    EXPECT_EQ(Open(chained(255)).Info().header.range, 255 * 32766.0f);  // Each "+" adds the ranges.
    const Texts tooDeep{"Error in sum file definition!\nNested too deeply."};
    for (const std::string& text : {nested(255), nested(20000), chained(256)}) EXPECT_EQ(Refusal(text), tooDeep);
}

TEST_F(Sums, StandForTheLoggersOfTheirFiles) {
    for (const char* name : {"1234_01.dat", "1234_02.dat", "77_01.dat"}) Put(name, DataFileBuilder(Strategy::Count));
    const DataSeries series = Open(R"("1234_01.dat"+"77_01.dat"+"1234_02.dat")");
    EXPECT_EQ(library.LoggerOfEachFile(series.Info().handle), (std::vector<std::uint16_t>{1234, 77, 1234}));
    EXPECT_EQ(library.DistinctLoggers(series.Info().handle), (std::vector<std::uint16_t>{1234, 77}));
    EXPECT_TRUE(series.IsDataMine(1234 << 16 | 0x0102));
    EXPECT_FALSE(series.IsDataMine(77 << 16 | 2));
}

// A reader that goes on sample by sample gets the samples ahead without a call; one that skips about or goes back gets
// each worked out alone. Both must see the same sum, across the files' windows in memory and their gaps.
TEST_F(Sums, ReadInAnyOrderTheyGiveTheSameSamples) {
    constexpr int kCount = 130'000;  // More than two windows of records.
    std::vector<int> rising(kCount), ones(kCount, 1);
    for (int index = 0; index < kCount; ++index) rising[index] = index % 250;
    rising[60'000] = rising[60'001] = ones[119'999] = 255;  // Missing bytes, the first two where a window starts.
    Put("rising.dat", DataFileBuilder(Strategy::Analogue).Scale(254).Samples(rising));
    Put("ones.dat", DataFileBuilder(Strategy::Analogue).Scale(254).Samples(ones));
    const DataSeries series = Open(R"("rising.dat"+"ones.dat"*<2>)");
    const auto expected = [&](int index) {
        if (index == 60'000 || index == 60'001 || index == 119'999) return kGap;
        return (index % 250 + 1) * 2.0;  // From left to right.
    };
    const auto engineering = [&](int index) {
        const double raw = series.Sample(index);
        return raw == kGap ? kGap : std::round(series.Info().EngineeringValue(raw) * 1000) / 1000;
    };

    for (int index = 0; index < kCount; ++index) ASSERT_EQ(engineering(index), expected(index)) << index;
    for (int index = kCount - 1; index >= 0; index -= 7) ASSERT_EQ(engineering(index), expected(index)) << index;
    for (const int index : {59'999, 60'002, 5, 6, 7, 119'998, 119'999, 120'000}) {
        EXPECT_EQ(engineering(index), expected(index)) << index;
    }

    // An operand that is closed takes with it what was worked out from it.
    const DataSeries plain = Open(R"("rising.dat"+"ones.dat")");
    ASSERT_EQ(At(plain, {10, 11}), (Values{11 * 129 / 2.0, 12 * 129 / 2.0}));  // The second lends those from 12 on.
    ASSERT_TRUE(library.CloseData(plain.Info().rightOperand));
    EXPECT_EQ(plain.Sample(12), kGap);
}

}  // namespace
}  // namespace qarv::datafiles
