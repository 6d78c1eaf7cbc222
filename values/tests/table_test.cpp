#include "values/core/export_text.h"
#include "values/core/print_plan.h"
#include "values/core/view_options.h"
#include "values/tests/values_fixture.h"

namespace qarv::values {
namespace {

constexpr int kFull = 32766;

class TableTest : public ValuesTest {
protected:
    // Choose a summary as the options dialog does, keeping the start, columns and units.
    void Summarise(ValueTable& table, std::optional<std::int32_t> rate, std::array<bool, kColumnCount> columns,
                   const std::string& units = "", int weekday = 0) {
        ViewChoices choices{.start = table.view.displayStart,
                            .dayStart = table.view.dayStart,
                            .columns = columns,
                            .startWeekday = weekday,
                            .units = units.empty() ? table.view.units.units : units};
        if (rate) {
            choices.summaryIndex = static_cast<int>(std::ranges::find(kSummaryRates, *rate) - kSummaryRates.begin());
        }
        ApplyChoices(table, choices, Conversions());
    }
};

TEST_F(TableTest, RowsStartAtTheGivenTimeAndShowScaledCells) {
    ValueTable table = Open(Flow().Repeat(kFull, 41).Missing().Repeat(kFull, 10), DateTime{2000, 1, 1, 10});
    EXPECT_EQ(table.view.topRow, 40);
    EXPECT_EQ(table.TimeText(0), " 1 Jan 00 10:00:00");
    EXPECT_THAT(Cells(table, Column::Mean, 3), ElementsAre("  11.000  ", " No Data   ", "  11.000  "));
    EXPECT_EQ(table.view.columns, (std::array{false, false, true, false, true}));
    EXPECT_EQ(table.ColumnUnits(), "l/s       l         ");

    // Before the start by less than a row keeps the phase; after the end shows the last row.
    EXPECT_EQ(Open(Flow().Repeat(1, 8), DateTime{1999, 12, 31, 23, 20}).view.displayStart,
              (DateTime{1999, 12, 31, 23, 50}));
    const ValueTable late = Open(Flow().Repeat(1, 8), DateTime{2001, 1, 1});
    EXPECT_EQ(late.view.topRow, 7);
    EXPECT_EQ(late.view.displayStart, (DateTime{2000, 1, 1, 1, 45}));

    // Scrolling goes on past both ends.
    table.ScrollRows(-50);
    EXPECT_EQ(table.view.topRow, -10);
    EXPECT_EQ(table.TimeText(0), "31 Dec 99 21:30:00");
    EXPECT_EQ(table.CellText(0, Column::Mean), " No Data   ");
    EXPECT_EQ(table.ScrollPosition(), 0);
}

// An interval of 1.5 s: each row is the next sample, at its own time to the tenth, on screen, on paper and exported.
TEST_F(TableTest, RowsStepByTheIntervalInTenths) {
    ValueTable table = Open(Flow().Interval(Tenths{15}).Samples({0, 16383, 32766, 0, 16383, 32766}));
    EXPECT_THAT(Cells(table, Column::Mean, 4), ElementsAre("   1.000  ", "   6.000  ", "  11.000  ", "   1.000  "));
    EXPECT_THAT((std::vector{table.TimeText(0), table.TimeText(1), table.TimeText(2), table.TimeText(3)}),
                ElementsAre(" 1 Jan 00 00:00:00", " 1 Jan 00 00:00:01", " 1 Jan 00 00:00:03", " 1 Jan 00 00:00:04"));
    const DateTime start = kFileStart;
    EXPECT_EQ(
        ExportRowTimes(table, 6),
        (std::vector<Moment>{{start}, {TimeFrom(start, 1s), 5}, {TimeFrom(start, 3s), 0}, {TimeFrom(start, 4s), 5}}));
    EXPECT_THAT(PrintRowTimes(table, start, TimeFrom(start, 3s)), SizeIs(2));

    table.ScrollRows(1);
    EXPECT_EQ(table.TimeText(0), " 1 Jan 00 00:00:01");
    EXPECT_EQ(table.CellText(0, Column::Mean), "   6.000  ");
    table.ScrollRows(1);
    EXPECT_EQ(table.CellText(0, Column::Mean), "  11.000  ");
    EXPECT_EQ(table.TopRowFor(TimeFrom(start, 3s)), 2);
}

TEST_F(TableTest, NumbersFallBackToFewerDecimalsWhenTooWide) {
    const std::vector<std::pair<double, std::string>> cases{{11, "  11.000  "},
                                                            {-0.0004f, "  -0.000  "},
                                                            {123456.7, "  123457 "},
                                                            {1234567.8, " 1234568 "},
                                                            {1.5e9, " 1.50e+09 "}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST_F(TableTest, SummariesOfferMultiplesOfTheInterval) {
    std::vector<std::string> names;
    for (const int index : OfferedSummaries(Tenths{9000})) names.push_back(SummaryName(index, Text));
    EXPECT_THAT(names, ElementsAre("30 mins", "1 hours", "2 hours", "3 hours", "4 hours", "6 hours", "8 hours",
                                   "12 hours", "1 days", "7 days", "monthly"));
}

TEST_F(TableTest, HourlyFlowInCubicMetresPerHourTotalsTheVolume) {
    shipped.SetText("l", "m3", "y*0.001+0");
    ValueTable table = Open(Flow().Repeat(kFull, 4).Repeat(kFull, 2).Missing().Repeat(kFull, 1));
    Summarise(table, kHourlyRate, {false, false, true, false, true}, "m3/h");
    EXPECT_EQ(table.view.units.totalUnits, "m3");
    EXPECT_THAT(Cells(table, Column::Mean, 2), ElementsAre("  39.600  ", "  39.600  "));
    EXPECT_THAT(Cells(table, Column::Total, 2), ElementsAre("  39.600  ", " No Data   "));
    EXPECT_EQ(table.ColumnNames(), "Mean      Total     ");

    // A value that is no conversion leaves the file's own units.
    shipped.SetText("l", "m3", "y*x");
    Summarise(table, kHourlyRate, {false, false, true, false, false}, "m3/h");
    EXPECT_EQ(table.view.units.units, "l/s");
    EXPECT_EQ(table.CellText(0, Column::Mean), "  11.000  ");
}

TEST_F(TableTest, MonthlyExtremesKeepToTheirMonth) {
    // Hourly samples through January to March, with a peak on 2 March.
    std::vector<int> samples(24 * (31 + 29 + 31), 100);
    samples[24 * (31 + 29 + 1)] = 30000;
    ValueTable table = Open(Flow().Interval(Tenths{kHourlyRate}).Scale(kFull, 0).Samples(samples));
    Summarise(table, kMonthlyRate, {true, true, true, false, false});
    EXPECT_EQ(table.TimeText(1), " 1 Feb 00 00:00:00");
    EXPECT_THAT(Cells(table, Column::Maximum, 3), ElementsAre(" 100.000  ", " 100.000  ", "30000.00  "));
}

TEST_F(TableTest, StatisticsShowTheirStoredValuesAndSummariseOneSampleLater) {
    auto stats = DataFileBuilder(Strategy::Statistics).Units("m").Scale(254, 10);
    stats.Samples({9, 1, 5, 2, 8, 2, 6, 4, 7, 3, 5, 6, 6, 0, 4, 2, 4, 3, 4, 8});
    ValueTable table = Open(stats);
    EXPECT_EQ(table.view.columns, (std::array{true, true, true, true, false}));
    // The deviation has no offset.
    EXPECT_EQ(table.CellText(0, Column::Deviation), "   2.000  ");
    EXPECT_EQ(table.CellText(0, Column::Mean), "  15.000  ");

    Summarise(table, 18000, {true, true, true, true, false});
    EXPECT_EQ(table.CellText(0, Column::Maximum), "  18.000  ");
    EXPECT_EQ(table.CellText(0, Column::Minimum), "  12.000  ");
    EXPECT_EQ(table.CellText(0, Column::Mean), "  15.500  ");

    // No summary for other files clears the extremes.
    ValueTable flow = Open(Flow().Repeat(1, 4));
    Summarise(flow, std::nullopt, {true, true, true, true, false});
    EXPECT_EQ(flow.view.columns, (std::array{false, false, true, false, false}));
}

TEST_F(TableTest, NegativeRangesCountsAndStatesFollowTheirKind) {
    // With a negative range the smallest stored number is the largest value.
    ValueTable falling = Open(Flow().Scale(-10, 0).Samples({16383, kFull, 16383, kFull}));
    Summarise(falling, kHourlyRate, {true, true, true, false, false});
    EXPECT_EQ(falling.CellText(0, Column::Maximum), "  -5.000  ");
    EXPECT_EQ(falling.CellText(0, Column::Minimum), " -10.000  ");
    EXPECT_EQ(falling.CellText(0, Column::Mean), "  -7.500  ");

    // A count is stamped at the end of its interval, so the hour from 00:00 begins with the second sample.
    ValueTable counts = Open(DataFileBuilder(Strategy::Count)
                                 .Interval(Tenths{9000})
                                 .Units("n")
                                 .Scale(kFull, 0)
                                 .Samples({100, 1, 2, 3, 4, 100, 100, 100, 100}));
    Summarise(counts, kHourlyRate, {false, false, true, false, false});
    EXPECT_EQ(counts.CellText(0, Column::Mean), "   2.500  ");
    EXPECT_EQ(counts.CellText(1, Column::Mean), " 100.000  ");

    // A state shows as words, held from one change to the next.
    const ValueTable valve = Open(DataFileBuilder(Strategy::StateEvent).Event(0, 254).Event(2, 0).End(4));
    EXPECT_THAT(Cells(valve, Column::Mean, 4), ElementsAre("Closed", "Closed", "Open", "Open"));
}

TEST_F(TableTest, WeeklyAndMonthlyStartsMove) {
    ValueTable table = Open(Flow().Repeat(1, 4000), DateTime{2000, 1, 5, 13});  // A Wednesday.
    Summarise(table, kWeeklyRate, {false, false, true, false, false}, "", 0);
    EXPECT_EQ(table.view.displayStart, (DateTime{2000, 1, 3}));
    table.view.displayStart = {2000, 1, 5, 13};
    Summarise(table, kWeeklyRate, {false, false, true, false, false}, "", 6);
    EXPECT_EQ(table.view.displayStart, (DateTime{2000, 1, 9}));
    table.view.displayStart = {2000, 1, 31, 13};
    table.view.dayStart = 6;
    Summarise(table, kMonthlyRate, {false, false, true, false, false}, "", 0);
    EXPECT_EQ(table.view.displayStart, (DateTime{2000, 1, 1, 6}));
}

TEST_F(TableTest, EventRowsAreTheEventsOwnTimes) {
    auto events = DataFileBuilder(Strategy::Event).Interval(Tenths{10});
    events.Event(60).Event(60).Event(kEventTimeFlag | 120).Event(180).Event(kEndOfEvents).Event(240);
    ValueTable table = Open(events, std::nullopt, R"(C:\DATA\0017_04.DAT)");
    ASSERT_TRUE(table.IsEventFile());
    table.view.eventMode = EventMode::AllEvents;
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.TimeText(2), " 1 Jan 00 00:02:00");
    EXPECT_EQ(table.TimeText(4), " ");
    table.view.eventMode = EventMode::PerRateChange;
    EXPECT_EQ(table.RowCount(), 3);
    table.ScrollRows(2);
    EXPECT_EQ(table.view.displayStart, (DateTime{2000, 1, 1, 0, 4}));
    EXPECT_EQ(table.TimeText(1), " ");
}

TEST_F(TableTest, PrintedPagesHoldEveryRowOnce) {
    const ValueTable table = Open(Flow().Repeat(1, 200));
    const PrintRange range = RangeFromTop(table.view, {25, PeriodUnit::Hours});
    const auto times = PrintRowTimes(table, range.start, range.end);
    EXPECT_THAT(times, SizeIs(100));
    EXPECT_EQ(PageCount(100, 66), 2);
    EXPECT_EQ(PageCount(100, 6), 0);
    EXPECT_EQ(PrintWidth(5), 80);

    const PrintRange between = RangeBetween(table.view, {2000, 1, 1, 2}, {2000, 1, 1, 1});
    EXPECT_EQ(PrintRowTimes(table, between.start, between.end), (std::vector<Moment>{{{2000, 1, 1, 1}},
                                                                                     {{2000, 1, 1, 1, 15}},
                                                                                     {{2000, 1, 1, 1, 30}},
                                                                                     {{2000, 1, 1, 1, 45}},
                                                                                     {{2000, 1, 1, 2}}}));
    EXPECT_THAT(PrintRowText(table, {{2000, 1, 1, 1}}), testing::StartsWith(" 1 Jan 00 01:00:00    1.000  "));

    ViewState monthly = table.view;
    monthly.rate = kMonthlyRate;
    EXPECT_EQ(RowsBetween({2000, 1, 1}, RangeBetween(monthly, {2000, 12, 1}, {2000, 1, 1}).end, kMonthlyRate), 12);
}

}  // namespace
}  // namespace qarv::values
