#include "graph/core/line_settings.h"

#include "graph/core/line_texts.h"
#include "graph/tests/graph_fixture.h"

namespace qarv::graph {
namespace {

using enum SummaryType;
using Tick = SummaryChoice::Tick;

constexpr std::size_t kDailyEntry = 9;  // For samples 15 minutes apart.
constexpr TimeRange kFirstDay{kStart, 24h};

class LineSettingsTest : public GraphTest {
protected:
    void Edit(const ListRow& row, const std::function<void(LineSettings&)>& change) {
        LineSettings edited(doc, row);
        change(edited);
        ApplySettings(doc, row, edited);
    }

    std::string Cell(const ListRow& row, Column column) {
        doc.columns.Add(column);
        return RowTexts(doc, row).at(*doc.columns.PlaceOf(column));
    }
};

TEST_F(LineSettingsTest, SummaryChoicesStayConsistent) {
    SummaryChoice choice(*Add(Flow()).line, Row::Mean);
    EXPECT_THAT(choice.Entries(), ElementsAre(std::nullopt, 30min, 1h, 2h, 3h, 4h, 6h, 8h, 12h, 24h, 168h));
    choice.Select(kDailyEntry);
    choice.ToggleType(Total);
    choice.ToggleType(Mean);
    EXPECT_EQ(std::pair(choice[Total], choice[Mean]), std::pair(Tick{true, false}, Tick{true, true}));
    choice.ToggleDuplicate(Mean);
    EXPECT_EQ(std::pair(choice[Total], choice[Mean]), std::pair(Tick{true, true}, Tick{true, false}));

    SummaryChoice ofLevel(*Add(Data(Strategy::Analogue).Samples({1})).line, Row::Mean);
    ofLevel.Select(1);
    EXPECT_TRUE(ofLevel[Mean].chosen);
    EXPECT_FALSE(ofLevel.IsOffered(Total));
}

TEST_F(LineSettingsTest, ATotalIsAnAmountOnItsOwnAxisAndIsCountedOnce) {
    const ListRow row = Add(Flow());
    EXPECT_EQ(Summarise(*this, row, kFirstDay).total, "172800.00 l");
    Edit(row, [](LineSettings& edited) {
        edited.summary.Select(kDailyEntry);
        edited.summary.ToggleType(Mean);
    });
    EXPECT_THAT(UnitsOfAxes(), ElementsAre("l", "l/s"));
    EXPECT_TRUE(doc.columns.Has(Column::Summary));
    EXPECT_EQ(Cell(row, Column::Summary), "Total, 1 days");
    EXPECT_EQ(Cell(row, Column::Units), "l {l/s}");
    EXPECT_EQ(Summarise(*this, row, kFirstDay).total, "172800.00");
    EXPECT_EQ(Summarise(*this, row, kFirstDay).maximum, "172800.00 l");
    EXPECT_THAT(OfferedUnits(conversions, row), ElementsAre("l"));

    Edit(row, [](LineSettings& edited) { edited.summary.Select(0); });
    EXPECT_THAT(UnitsOfAxes(), ElementsAre("l/s", "-"));
    EXPECT_THAT(doc.AllLines(), SizeIs(2));
}

TEST_F(LineSettingsTest, APeriodsTotalHasEveryOffsetAndOutgrows32Bits) {
    const ListRow row = Add(Data(Strategy::Frequency, "l/s").Scale(32766, 0.5).Interval(1s).Repeat(30000, 86400));
    row.line->Settings(Row::Mean).summary = {24h, Total};
    EXPECT_EQ(row.line->DisplayValue(row.line->GetValue(5, Row::Mean).value, Row::Mean), 30000.5 * 86400);
}

TEST_F(LineSettingsTest, PeriodsStartAtTheDayStartHourAndNeedAllTheirSamples) {
    const ListRow row = Add(Data(Strategy::Frequency).Start({2003, 2, 1, 10}).Repeat(1, 8).Repeat(5, 95).Repeat(9, 2));
    const auto valueAt = [&](int hour, int index) {
        row.line->Settings(Row::Mean).summary = {24h, Maximum, hour};
        return row.line->GetValue(index, Row::Mean).value;
    };
    EXPECT_EQ(valueAt(6, 0), kMissing);
    EXPECT_EQ(valueAt(12, 8), 9);
    EXPECT_EQ(valueAt(12, 104), kMissing);
}

// Half a second is no whole second: a minute holds 120 samples of it.
TEST_F(LineSettingsTest, SummariesOfHalfSecondSamplesTakeEveryOne) {
    const ListRow row =
        Add(Data(Strategy::Frequency).Interval(Tenths{5}).Repeat(100, 119).Repeat(700, 1).Repeat(300, 120));
    EXPECT_EQ(SummaryChoice(*row.line, Row::Mean).Entries().at(1), 1min);
    const auto valueAt = [&](SummaryType type, int index) {
        row.line->Settings(Row::Mean).summary = {1min, type};
        return row.line->GetValue(index, Row::Mean).value;
    };
    EXPECT_EQ(valueAt(Mean, 0), 105);  // (119 x 100 + 700) / 120
    EXPECT_EQ(valueAt(Maximum, 0), 700);
    EXPECT_EQ(valueAt(Mean, 120), 300);
}

// Between two records an event line still has a value: the level held, or the rate of events. A period without a
// record is summarised from those values, not from nothing.
TEST_F(LineSettingsTest, EventLinesAreSummarisedAtEveryIndexOfThePeriod) {
    const ListRow state = Add(Data(Strategy::StateEvent, "").Event(0, 254).Event(200, 0).End(250));
    const auto stateValue = [&](SummaryType type, int index) {
        state.line->Settings(Row::Mean).summary = {24h, type};
        return state.line->GetValue(index, Row::Mean).value;
    };
    // The second day (samples 96 to 191) holds no record; the state is on all day.
    EXPECT_EQ(stateValue(Mean, 100), 32766);
    EXPECT_EQ(stateValue(Minimum, 100), 32766);

    // Events at samples 10, 14 and 50. The hour of samples 12 to 15 has records at 14 alone, but its rates are
    // 65540 / 4 at 12 and 13, and 65540 / 36 at 14 and 15.
    const ListRow events = Add(Data(Strategy::Event, "").Event(10).Event(14).Event(50).End());
    events.line->Settings(Row::Mean).summary = {1h, Total};
    EXPECT_EQ(events.line->GetValue(12, Row::Mean).value, 2 * 16385 + 2 * 1820);
}

// A negative range turns the raw values upside down: the period's maximum is still the largest value shown.
TEST_F(LineSettingsTest, TheMaximumOfANegativeRangeIsTheHighestValueShown) {
    const ListRow row = Add(Data(Strategy::Frequency).Scale(-32766).Samples({100, 300, 200, 400}));
    const auto displayed = [&](SummaryType type) {
        row.line->Settings(Row::Mean).summary = {1h, type};
        return row.line->DisplayValue(row.line->GetValue(0, Row::Mean).value, Row::Mean);
    };
    EXPECT_EQ(displayed(Maximum), -100);
    EXPECT_EQ(displayed(Minimum), -400);
}

// A period's value is cut to a whole raw value the first time as on every later read, so that what is shown does not
// depend on what was read before.
TEST_F(LineSettingsTest, APeriodsMeanIsTheSameOnEveryRead) {
    const ListRow row = Add(Data(Strategy::Frequency).Samples({1, 2, 2, 2}));
    row.line->Settings(Row::Mean).summary = {1h, Mean};
    EXPECT_EQ(row.line->GetValue(0, Row::Mean).value, 1);  // 7 / 4, cut
    EXPECT_EQ(row.line->GetValue(1, Row::Mean).value, 1);
}

TEST_F(LineSettingsTest, NewUnitsTakeTheAxisAndItsAnnotationsAlong) {
    conversions.Set("m", "ft", {2, 10});
    const ListRow row = Add(Data(Strategy::Analogue).Samples({1}));
    doc.viewport.shown.values[kLeft] = {0, 127};
    doc.AddHorizontalAnnotation({0, 1});
    Edit(row, [](LineSettings& edited) { edited.units = "ft"; });
    EXPECT_EQ(doc.viewport.previous.values[kLeft], (ValueRange{10, 264}));
    EXPECT_EQ(OnAxis(*doc.annotations[0], kLeft)->level, 264);
}

TEST_F(LineSettingsTest, ALockedDuplicateShowsAnotherDay) {
    const ListRow row = Add(Flow().Repeat(4, 97));
    doc.viewport.shown.time = kFirstDay;
    Edit(row, [](LineSettings& edited) { edited.lock = {true, true, {2003, 2, 3, 1}}; });
    const ListRow copy = doc.ListRows().at(1);
    EXPECT_EQ(Cell(row, Column::Locked), "No");
    EXPECT_EQ(Cell(copy, Column::Locked), "01:00:00  3 Feb 2003");
    EXPECT_EQ(Cell(row, Column::Mean), " 2.00");
    EXPECT_EQ(Cell(copy, Column::Total), "345600.00 l");

    EXPECT_EQ(StepField({2008, 3, 31}, &DateTime::month, -1, 2100), (DateTime{2008, 2, 29}));
    EXPECT_EQ(StepField({2099, 3, 31}, &DateTime::year, 1, 2099), (DateTime{2099, 3, 31}));
}

TEST_F(LineSettingsTest, SaveKeepsALineTypeOrTheDefaultsForTheNextLine) {
    settings.SetText("mean", "style", "wavy");
    const ListRow row = Add(Flow());
    EXPECT_EQ(settings.Text("mean", "style"), "solid");
    Edit(row, [](LineSettings& edited) {
        edited.pen = {11, 4};
        edited.units = "l/h";
        edited.newTypeName = "A name that is far too long";
        edited.save = true;
    });
    doc.New({});
    const ListRow typed = Add(Flow());
    EXPECT_EQ(typed.line->Styles().typeName, "A name that is far ");
    EXPECT_EQ(typed.line->Scale().units, "l/h");

    Edit(typed, [](LineSettings& edited) { edited.deleteType = edited.save = true; });
    EXPECT_FALSE(files.Exists(environment.logFolder + kLineTypesFile));
    EXPECT_EQ(settings.Text("mean", "colour") + settings.Text("mean", "style"), "dk reddash-dot-dot");
}

TEST_F(LineSettingsTest, ALineTypeOfANegativeRangeMatchesByItsSize) {
    Edit(Add(Flow().Scale(-100)), [](LineSettings& edited) {
        edited.newTypeName = "Falling";
        edited.save = true;
    });
    doc.New({});
    EXPECT_EQ(Add(Flow().Scale(-100.5f)).line->Styles().typeName, "Falling");
}

TEST_F(LineSettingsTest, StatisticsLeaveTheOffsetOutOfDeviationsAndTheFirstSampleOutOfSums) {
    const ListRow row =
        Add(Data(Strategy::Statistics).Scale(254, 100).Samples({0, 0, 9, 9, 0, 0, 1, 1, 0, 0, 3, 3, 0, 0, 50, 50}));
    doc.viewport.shown.time = {kStart, 20min};
    EXPECT_EQ(Cell(row, Column::Max) + Cell(row, Column::Min) + Cell(row, Column::Mean), "109.00101.00102.00");
    const ListRow deviation{row.line, Row::Deviation};
    EXPECT_EQ(Cell(deviation, Column::Mean) + Cell(deviation, Column::Total), " 2.00 4.00");
    doc.viewport.shown.time.start.year = 2004;
    EXPECT_EQ(Cell(row, Column::Max), "No Data");

    const ListRow events = Add(Data(Strategy::FrequencyEvent).Event(0, 1).Event(500, 70).Event(501, 2).Event(900, 2));
    EXPECT_EQ(Summarise(*this, events, {kStart, 999h}).maximum, "70.00 m");
}

TEST_F(LineSettingsTest, ThePointerShowsAValueOrTheRangeOfItsColumn) {
    const ListRow row = Add(Data(Strategy::Frequency).Interval(Tenths{5}).Samples({1, 7}).Missing().Samples({4, 2}));
    const ListRow state = Add(Data(Strategy::StateEvent, "").Interval(Tenths{5}).Event(0, 0).Event(2, 254).Event(9, 0));
    const auto textAt = [&](const ListRow& of, Seconds time, Seconds perColumn) {
        doc.viewport.shown.time = {kStart, perColumn};
        return PointerValueText(doc, of, TimeFrom(kStart, time));
    };
    EXPECT_EQ(textAt(row, 2s, 0s), " 2.00");
    EXPECT_EQ(textAt(row, 1s, 0s), "No Data");
    EXPECT_EQ(textAt(row, 0s, 2s), " 1.00 -  7.00");
    EXPECT_EQ(textAt(state, 2s, 0s), "HIGH");
    EXPECT_EQ(textAt(state, 1s, 2s), "75% HIGH");
}

TEST_F(LineSettingsTest, InfoDescribesTheFile) {
    const auto [loggerId, channel, range, resolution, offset, pulse, rate, start, end] =
        InfoTexts(*this, *doc.AddLine(Put("0012_03.dat", Flow())));
    EXPECT_THAT((std::array{loggerId, channel, range, resolution, offset, pulse, rate, start, end}),
                ElementsAre("0012", "3", "32766.0000 l/s", "1.00000 l/s", "0.0000 l/s", "900.000000 l", "15 minute(s)",
                            "00:00:00  1 Feb 2003", "00:00:00  3 Feb 2003"));
}

}  // namespace
}  // namespace qarv::graph
