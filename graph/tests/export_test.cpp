#include "graph/core/export_text.h"
#include "graph/tests/graph_fixture.h"

namespace qarv::graph {
namespace {

class ExportTest : public GraphTest {
protected:
    std::string Export(const CDataLine& line, const TimeRange& range, const ExportOptions& options) {
        std::string text;
        WriteExportText(*this, line, range, options, [&](std::string_view piece) { text += piece; });
        return text;
    }

    // From the twelfth line on.
    std::vector<std::string> Body(const ListRow& row, const TimeRange& range, const ExportOptions& options) {
        const auto lines = Split(Export(*row.line, range, options), "\r\n");
        return {lines.begin() + 11, lines.end() - 1};
    }
};

TEST_F(ExportTest, ExcelRowsStartOnTheFourteenthLine) {
    const auto line = doc.AddLine(Put("0012_03.dat", Flow()));
    EXPECT_EQ(Export(*line, {kStart, 30min}, {.hx4Compatible = false}),
              "\r\n\r\n\"Site Name :\",\"Mill Lane\",\"QARV ID:\",\"0012\",\"Channel No:\",\"03\"\r\n"
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
              "\"Time\",\"Flow\",\"l/s\"\r\n\"01/02/03\",\r\n 0.000000,2.0000\r\n 0.010417,2.0000\r\n");
    EXPECT_THAT(Body({line}, {kStart, 30min}, {.decimals = 0, .countDaysFrom1900 = true, .separators = {';', ','}}),
                ElementsAre(R"("Time";"Flow";"l/s")", R"("31/01/03";)", "37652,989583;2", "37653,000000;2"));
    EXPECT_THAT(Body({line}, {{2004, 1, 1}, 24h}, {}), SizeIs(2));
    EXPECT_THAT(Body({line}, {{2003, 1, 1}, 9999h}, {}), SizeIs(2 + 192));
}

TEST_F(ExportTest, LotusHasTabsAndTheShownStatistics) {
    const ListRow row =
        Add(Data(Strategy::Statistics).Measurand("Head").Scale(254, 100).Missing().Samples({4, 3, 2, 1}));
    row.line->Styles()[Row::Minimum].shown = false;
    EXPECT_THAT(Body(row, {kStart, 1h}, {.format = TimeFormat::Lotus, .decimals = 1, .blankLinesForNoData = true}),
                ElementsAre("Time\tHead\tm", "\"31/01/03\tMax\tMean\tStandard Deviation\t", "",
                            " 1.000000\t104.0\t102.0\t1.0"));
}

TEST_F(ExportTest, TimesComeFromTheIndexSoThatShortIntervalsDoNotDrift) {
    const ListRow row =
        Add(Data(Strategy::Analogue).Measurand("H").Interval(Tenths{15}).Samples({1, 2}).Missing().Samples({4}));
    EXPECT_THAT(Body(row, {kStart, 1h}, {.format = TimeFormat::DateTime, .decimals = -3}),
                ElementsAre(R"("Time","H","m")", R"("",)", "01/02/2003 00:00:00,1", "01/02/2003 00:00:01,2",
                            "01/02/2003 00:00:04,4"));

    const ListRow state = Add(Data(Strategy::StateEvent).Event(0, 0).Event(1, 254).Event(2, 0));
    EXPECT_THAT(Body(state, {kStart, 30min}, {.includeTime = false}),
                ElementsAre(testing::_, testing::_, "LOW", "HIGH"));
}

TEST_F(ExportTest, AFailedExportLeavesTheOldFile) {
    const ListRow row = Add(Flow());
    const std::string path = environment.dataFolder + "out.csv";
    for (int failing = 0;; ++failing) {
        files.Put(path, "old");
        files.FailWrite(failing);
        if (ExportToFile(environment, *row.line, {kStart, 24h}, {}, path)) break;
        EXPECT_EQ(files.Text(path), "old");
    }
    EXPECT_EQ(files.Text(path), Export(*row.line, {kStart, 24h}, {}));
    EXPECT_THAT(files.Paths(), SizeIs(2));
}

}  // namespace
}  // namespace qarv::graph
