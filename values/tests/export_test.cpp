#include "common/base/text.h"
#include "values/core/export_text.h"
#include "values/core/periods.h"
#include "values/core/view_options.h"
#include "values/tests/values_fixture.h"

namespace qarv::values {
namespace {

class ExportTest : public ValuesTest {
protected:
    std::string Export(const ValueTable& table, const ExportOptions& options, Separators separators = {}) {
        auto result = BuildExportText(table, options, Text, separators);
        EXPECT_TRUE(result.text.has_value());
        return result.text ? result.text->text : "";
    }

    // The rows, after the thirteen lines of the header.
    std::vector<std::string> Rows(const ValueTable& table, const ExportOptions& options, Separators separators = {}) {
        const auto lines = Split(Export(table, options, separators), "\r\n");
        return {lines.begin() + 13, lines.end() - 1};
    }

    void Hourly(ValueTable& table) {
        ApplyChoices(table,
                     {.start = table.view.displayStart,
                      .columns = table.view.columns,
                      .summaryIndex = 11,
                      .units = table.view.units.units},
                     Conversions());
    }
};

TEST_F(ExportTest, TheHeaderIsWhatOlderProgramsRead) {
    ValueTable table = Open(Flow().Repeat(32766, 8));
    table.view.columns = {false, false, true, false, true};
    EXPECT_EQ(Export(table, {.periodSeconds = 1800}),
              "\r\n\r\n\"Site name:\",\"Mill Lane\",\"Site ID:\",\"0017\",\"Channel No.:\",\"03\"\r\n"
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
              "\"Time\",\"Flow\",\"l/s\"\r\n"
              "01/01/00,\"Mean      \",\"Total      (l)\"\r\n"
              "0.000000,  11.000  ,9900.000  \r\n"
              "0.010417,  11.000  ,9900.000  \r\n");
}

TEST_F(ExportTest, DaysCountFromMidnightOrAsSpreadsheetsDo) {
    ValueTable table = Open(Flow().Repeat(32766, 200));
    Hourly(table);
    const auto rows = Rows(table, {.periodSeconds = 86400, .daysFrom1900 = true});
    EXPECT_THAT(rows, SizeIs(24));
    EXPECT_THAT(rows[0], testing::StartsWith("36526.000000,  11.000  ,"));

    table.view.displayStart = {2000, 1, 1, 6};
    table.view.topRow = 6;
    EXPECT_THAT(Rows(table, {.periodSeconds = 7200}, {';', ','})[0], testing::StartsWith("0,250000;  11,000  ;"));
    EXPECT_THAT(Split(Export(table, {.periodSeconds = 3600}, {';', ','}), "\r\n")[2],
                testing::HasSubstr("\"Channel No,:\""));

    // Counts are stamped an interval earlier for HX4.
    ValueTable counts = Open(DataFileBuilder(Strategy::Count).Repeat(1, 8));
    EXPECT_EQ(Rows(counts, {.periodSeconds = 900, .hx4 = true})[0].substr(0, 10), "-0.010417,");
}

TEST_F(ExportTest, DefaultPeriodsFitTheLargestUnit) {
    EXPECT_EQ(DefaultPeriod(9000, 240), (Period{60, PeriodUnit::Hours}));
    EXPECT_EQ(DefaultPeriod(36000, 240), (Period{10, PeriodUnit::Days}));
    EXPECT_EQ(DefaultPeriod(10, 240), (Period{4, PeriodUnit::Minutes}));
    EXPECT_EQ(DefaultPeriod(12, 240), (Period{5, PeriodUnit::Hours}));
    EXPECT_EQ(DefaultPeriod(kMonthlyRate, 240), (Period{24, PeriodUnit::Months}));
}

TEST_F(ExportTest, LargeExportsAreForFilesOnly) {
    ValueTable table =
        Open(DataFileBuilder(Strategy::Statistics).Units("l/s").Interval(Tenths{600}).Repeat(1, 4 * 3000));
    table.view.columns = {true, true, true, true, true};
    const auto result = BuildExportText(table, {.periodSeconds = 2 * 86400}, Text, {});
    ASSERT_TRUE(result.text);
    EXPECT_EQ(result.text->reservedSize, 216200U);
    EXPECT_GT(result.text->reservedSize, kClipboardLimit);

    EXPECT_EQ(BuildExportText(table, {.periodSeconds = std::int64_t{1} << 50}, Text, {}).problem,
              ExportProblem::PeriodInvalid);
    table.view.columns = {};
    EXPECT_EQ(BuildExportText(table, {.periodSeconds = 60}, Text, {}).problem, ExportProblem::NoColumns);
}

TEST_F(ExportTest, EventTimesAreExportedOneRowEach) {
    auto events = DataFileBuilder(Strategy::Event).Interval(Tenths{10});
    events.Event(30).Event(90).Event(90).Event(4000);
    ValueTable table = Open(events, std::nullopt, R"(C:\DATA\0017_04.DAT)");
    table.view.eventMode = EventMode::AllEvents;
    table.view.displayStart = {2000, 1, 1, 0, 1};
    const auto rows = Rows(table, {.periodSeconds = 3600});
    ASSERT_THAT(rows, SizeIs(2));
    EXPECT_EQ(rows[0].substr(0, 9), "0.001042,");
    EXPECT_EQ(rows[1].substr(0, 9), "0.001042,");
}

}  // namespace
}  // namespace qarv::values
