// Values and Graph read the same file: their totals of a period must agree.
#include "graph/core/graph_doc.h"
#include "graph/core/line_settings.h"
#include "values/core/view_options.h"
#include "values/tests/values_fixture.h"

namespace qarv::values {
namespace {

// Graph over the same files as Values.
class AgreementTest : public ValuesTest, public graph::Host {
public:
    AgreementTest() { library.folders[datafiles::Folder::Data] = environment.dataFolder; }

    std::string Text(int id) const override {
        static const auto texts = test::ReadResourceTexts("graph/res/strings.rc");
        return texts.at(id);
    }
    void Warn(int) override {}
    std::string LongPath(const std::string& path) const override { return path; }

protected:
    test::MemoryProfile graphSettings;
    UnitConversions conversions{shipped, user};
    graph::Environment environment{*this, library, files, graphSettings, conversions, "C:\\DATA\\", "C:\\DATA\\"};
    graph::CGraphDoc doc{environment};
};

TEST_F(AgreementTest, TheHourlyTotalIsGraphsHourlyTotal) {
    // Strategy 8, 15 minutes of l/s with range 10 and offset 1, each hour different, one gap in the third.
    std::vector<int> raw;
    raw.reserve(24);
    for (int sample = 0; sample < 24; ++sample) raw.push_back(1000 * (sample / 4 + 1) + 7 * sample);
    auto file = DataFileBuilder(Strategy::Frequency).Units("l/s").Scale(10, 1).Start(kFileStart);
    file.Samples({raw.begin(), raw.begin() + 9}).Missing().Samples({raw.begin() + 10, raw.end()});
    files.Put(kDataPath, file.Build());
    const std::string& path = kDataPath;

    // Graph's hourly Total, chosen as its settings sheet chooses it: the line's units become an amount.
    const graph::ListRow row{doc.AddLine(path), graph::Row::Mean};
    graph::LineSettings settings(doc, row);
    const auto& entries = settings.summary.Entries();
    settings.summary.Select(static_cast<std::size_t>(std::ranges::find(entries, Tenths{1h}) - entries.begin()));
    if (!settings.summary[graph::SummaryType::Total].chosen) settings.summary.ToggleType(graph::SummaryType::Total);
    for (const graph::SummaryType type : graph::kSummaryTypes) {
        if (type != graph::SummaryType::Total && settings.summary[type].chosen) settings.summary.ToggleType(type);
    }
    graph::ApplySettings(doc, row, settings);
    const graph::CDataLine& line = *row.line;
    ASSERT_EQ(line.Scale().units, "l");

    auto series = datafiles::DataSeries::Open(library, path, {}, "Values");
    ASSERT_TRUE(series.has_value());
    ValueTable table(*std::move(series), std::nullopt, ValuesTest::Text);
    table.view.units = LookUpLineType(table.Header(), true, std::nullopt, Conversions());
    table.StartAt(std::nullopt);
    ApplyChoices(
        table,
        {.start = table.view.displayStart,
         .columns = {false, false, false, false, true},
         .summaryIndex = static_cast<int>(std::ranges::find(kSummaryRates, kHourlyRate) - kSummaryRates.begin()),
         .units = table.view.units.units},
        Conversions());

    EXPECT_EQ(table.view.units.totalUnits, line.Scale().units);
    for (int hour = 0; hour < 6; ++hour) {
        const graph::Reading reading = line.GetValue(4 * hour + 1, graph::Row::Mean);
        const std::string graphs = reading.value == graph::kMissing
                                       ? table.Texts().noData
                                       : FormatNumber(line.DisplayValue(reading.value, graph::Row::Mean));
        EXPECT_EQ(table.CellText(hour, Column::Total), graphs) << "hour " << hour;
    }
    EXPECT_EQ(table.CellText(2, Column::Total), table.Texts().noData);
}

}  // namespace
}  // namespace qarv::values
