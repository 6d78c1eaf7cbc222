#include "graph/core/line_plot.h"
#include "graph/tests/graph_fixture.h"

namespace qarv::graph {
namespace {

using Stroke = RecordingCanvas::Stroke;
using Strokes = std::vector<Stroke>;

class PlotTest : public GraphTest {
protected:
    // Heights are values. A sample is drawn in the column that ends at its time.
    Strokes Plot(const ListRow& row, Seconds from, Seconds span, int width) {
        RecordingCanvas canvas;
        DrawLine(*row.line, {{canvas, {}}, {width, 100}, {TimeFrom(kStart, from), span}, {TimeUnit::Minute}, {0, 100}});
        for (Stroke& stroke : canvas.strokes) {
            for (Point& point : stroke) point.y = -point.y;
        }
        return canvas.strokes;
    }
};

TEST_F(PlotTest, LevelsAreJoinedAndInterpolatedAtTheEdges) {
    const ListRow row = Add(Data(Strategy::Frequency).Samples({0, 30, 300, 60, 90}));
    EXPECT_EQ(Plot(row, 5min, 45min, 9), (Strokes{{{0, 10}, {1, 30}, {4, 100}, {7, 60}, {10, 80}}}));
    EXPECT_EQ(Plot(row, 5min, 5min, 9), (Strokes{{{0, 10}, {10, 20}}}));
    EXPECT_EQ(Plot(row, -30min, 60min, 4), (Strokes{{{1, 0}, {2, 30}, {3, 100}, {4, 60}}}));
    EXPECT_THAT(Plot(row, 60min, 60min, 4), IsEmpty());
    EXPECT_THAT(Plot(row, -61min, 60min, 4), IsEmpty());
}

TEST_F(PlotTest, CountsAreStepsThatEndAtTheirSamples) {
    const ListRow row = Add(Data(Strategy::Count).Samples({10, 20, 30, 40, 50}));
    // The view's last sample ends at column 4; the step up to the next one is drawn there, and nothing beyond it.
    EXPECT_EQ(Plot(row, 5min, 30min, 6), (Strokes{{{0, 20}, {1, 20}, {1, 30}, {4, 30}, {4, 40}}}));
    EXPECT_EQ(Plot(row, 5min, 5min, 6), (Strokes{{{0, 20}, {7, 20}}}));
}

// A range of 1000 puts the top edge between raw 3276 (99.98) and 3277, at 99 pixels: a sample is placed between the
// edges' whole raw values and their heights, so raw 3270 lies at 3270 x 99 / 3276 = 98.8, not at its own 99.8.
TEST_F(PlotTest, HeightsLieBetweenTheWholeRawValuesAtTheEdges) {
    const ListRow row = Add(Data(Strategy::Frequency).Scale(1000).Samples({3270, 3270, 3270}));
    EXPECT_EQ(Plot(row, 0s, 30min, 2), (Strokes{{{0, 98}, {1, 98}}}));
}

// Three samples to a column. The first column's missing sample hides it; the level stays that of the sample at the
// left edge (60), so the next column, which rises above it, is drawn from its lowest value up.
TEST_F(PlotTest, AColumnWithAMissingSampleLeavesTheLevelAsItWas) {
    const ListRow row = Add(Data(Strategy::Frequency).Samples({60, 60}).Missing().Samples({70, 30, 70, 70, 40}));
    EXPECT_EQ(Plot(row, 0s, 90min, 2), (Strokes{{{0, 60}, {1, 30}, {1, 70}, {2, 40}}}));
}

TEST_F(PlotTest, StatesHoldUntilTheNextRecord) {
    const ListRow row =
        Add(Data(Strategy::StateEvent).Scale(50).Interval(Tenths{1}).Event(0, 0).Event(6'000'000, 254).End(9'000'000));
    const Strokes strokes = Plot(row, 0s, 1'000'000s, 10);
    ASSERT_THAT(strokes, SizeIs(1));
    EXPECT_THAT(strokes[0], testing::IsSupersetOf(Stroke{{0, 0}, {5, 0}, {5, 50}, {7, 50}}));
}

TEST_F(PlotTest, OneSpikeInAYearShowsAndAGapBreaksTheLine) {
    const ListRow row = Add(Data(Strategy::Frequency)
                                .Interval(1min)
                                .Repeat(10, 100'000)
                                .Samples({90})
                                .Repeat(10, 199'999)
                                .Missing(2000)
                                .Repeat(10, 223'600));
    const Strokes strokes = Plot(row, 0s, 365 * 24h, 1000);
    ASSERT_THAT(strokes, SizeIs(2));
    EXPECT_THAT(strokes[0], Contains(Point{190, 90}));
    EXPECT_LE(strokes[0].size() + strokes[1].size(), 1002u);
}

TEST_F(PlotTest, FarApartSamplesAreMarkedAndLongLinesStayJoined) {
    const ListRow row = Add(Data(Strategy::Frequency).Samples({10, 20, 500}).Repeat(10, 5000));
    const Strokes marked = Plot(row, -15min, 45min, 33);
    ASSERT_THAT(marked, SizeIs(3));  // The line, and two of its three samples: the third is clipped.
    EXPECT_EQ(marked[2], (Stroke{{21, 23}, {24, 20}, {21, 17}, {18, 20}, {21, 23}}));

    const Strokes pieces = Plot(row, 0s, 5000 * 15min, 5000);
    ASSERT_THAT(pieces, SizeIs(3));
    EXPECT_EQ(pieces[0].back(), pieces[1].front());
}

TEST_F(PlotTest, RowsFollowTheirMethodLockAndHiding) {
    const ListRow row =
        Add(Data(Strategy::Statistics).Scale(254, 10).Samples({0, 0, 0, 0, 60, 20, 40, 8, 70, 30, 50, 8}));
    const auto heights = [&] {
        std::vector<int> found;
        for (const Stroke& stroke : Plot(row, 1min, 1min, 5)) found.push_back(stroke[0].y);
        return found;
    };
    EXPECT_THAT(heights(), ElementsAre(8, 70, 30, 50));
    row.line->Styles().look.deviation = DeviationMethod::Mean;
    row.line->Settings(Row::Minimum) = {.locked = true, .lockTime = {2003, 2, 1, 0, 20}};
    EXPECT_THAT(heights(), ElementsAre(54, 46, 70, 40, 50));
    row.line->SetHidden(true);
    EXPECT_THAT(heights(), IsEmpty());
}

TEST_F(PlotTest, FindsItsSamplesYearsIntoAFileAndSkipsAScaleOfZero) {
    const ListRow row = Add(Data(Strategy::Analogue).Interval(1h).Repeat(1, 24 * 3650).Repeat(77, 48));
    EXPECT_EQ(Plot(row, 3650 * 24h, 24h, 2), (Strokes{{{0, 77}, {1, 77}, {2, 77}}}));
    EXPECT_THAT(Plot(Add(Data(Strategy::Analogue).Scale(0).Repeat(1, 9)), 0s, 1h, 2), IsEmpty());
}

}  // namespace
}  // namespace qarv::graph
