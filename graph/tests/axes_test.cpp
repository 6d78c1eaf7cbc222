#include "graph/core/renderer.h"
#include "graph/tests/graph_fixture.h"

namespace qarv::graph {
namespace {

using enum TimeUnit;
using testing::IsSupersetOf;

TEST(AxisSteps, TimeStepsAreReadable) {
    const struct {
        Seconds division;
        TimeStep fitting, larger, smaller;
    } cases[] = {
        {0s, {Second, 1}, {Second, 1}, {Second, 1}},    {1s, {Second, 1}, {Second, 2}, {Second, 1}},
        {30s, {Second, 30}, {Minute, 1}, {Second, 20}}, {15min, {Minute, 15}, {Minute, 20}, {Minute, 12}},
        {1h, {Hour, 1}, {Hour, 2}, {Minute, 30}},       {14h, {Day, 1}, {Day, 1}, {Hour, 12}},
        {168h, {Week, 1}, {Month, 1}, {Day, 1}},        {9000h, {Month, 1}, {Month, 1}, {Week, 1}},
    };
    for (const auto& [division, fitting, larger, smaller] : cases) {
        EXPECT_EQ(TimeStepFor(division), fitting) << division.count();
        EXPECT_EQ(NextLargerTimeStep(division), larger) << division.count();
        EXPECT_EQ(NextSmallerTimeStep(division), smaller) << division.count();
    }

    const DateTime saturday{2003, 2, 15, 23, 7, 40};
    EXPECT_EQ(AlignTime(saturday, {Second, 15}), (DateTime{2003, 2, 15, 23, 7, 45}));
    EXPECT_EQ(AlignTime(saturday, {Minute, 15}), (DateTime{2003, 2, 15, 23}));
    EXPECT_EQ(AlignTime(saturday, {Hour, 4}), (DateTime{2003, 2, 16}));
    EXPECT_EQ(AlignTime(saturday, {Week, 1}), (DateTime{2003, 2, 10}));
    EXPECT_EQ(AlignTime(saturday, {Month, 1}), kStart);
}

TEST(AxisSteps, ValueStepsAreOneTwoOrFive) {
    EXPECT_EQ(RoundValues({3, 13}, 4), (ValueRange{0, 20}));
    EXPECT_EQ(RoundValues({0, 10}, 4, StepChoice::Larger), (ValueRange{0, 40}));
    EXPECT_EQ(RoundValues({0, 10}, 4, StepChoice::Smaller), (ValueRange{0, 8}));
    EXPECT_EQ(RoundValues({0, 0}, 5), (ValueRange{0, 0.5}));
    EXPECT_EQ(RoundValues({0.7f, 1.7f}, 10), (ValueRange{0.7f, 1.7f}));
    EXPECT_EQ(RoundValues({-3e38f, 3e38f}, 1), ValueRange{});
}

using ViewportTest = GraphTest;

TEST_F(ViewportTest, ZoomsAndMovesWithinItsLimits) {
    Add(Data(Strategy::Analogue).Samples({1, 2}));
    Viewport view{.shown = {.time = {kStart, 400s}}, .timeDivisions = 4, .yDivisions = 5};
    view.ZoomTo({{10, 30}, {12, 150}}, {400, 300}, doc.Axes());
    EXPECT_EQ(view.shown, (GraphRange{{kStart, 400s}, {{{10, 50}, {0, 100}}}}));
    view.ZoomTo({{100, 0}, {300, 6}}, {400, 300}, doc.Axes());
    EXPECT_EQ(view.shown, (GraphRange{{{2003, 2, 1, 0, 1, 40}, 200s}, {{{10, 11}, {0, 100}}}}));

    view.MoveLeft(Stride::Division);
    view.MoveRight(Stride::Page);
    EXPECT_EQ(view.shown.time.start - kStart, 100s - 45s + 200s);
    view.MoveValues(-1, Stride::Page, doc.Axes());
    view.ZoomOutValues(doc.Axes());
    view.ChangeYDivisions(1);
    EXPECT_EQ(view.shown.values[kLeft], (ValueRange{9, 15}));

    for (int i = 0; i < 40; ++i) {
        view.ZoomOutTime();
        view.ChangeTimeDivisions(1);
        view.ChangeYDivisions(-1);
    }
    EXPECT_EQ(std::tuple(view.shown.time.span, view.timeDivisions, view.yDivisions), std::tuple(kLongestSpan, 31, 1));
    // There span x column needs more than 32 bits: 2147483647 x 1100 / 1200 and 2147483647 x 90 / 1200, truncated.
    const DateTime before = view.shown.time.start;
    view.ZoomTo({{1100, 0}, {1190, 2}}, {1200, 300}, doc.Axes());
    EXPECT_EQ(std::tuple(view.shown.time.start - before, view.shown.time.span),
              std::tuple(1'968'526'676s, 161'061'273s));
    EXPECT_EQ(SpanAsCount(7200s), (TimeStep{Minute, 120}));
    EXPECT_EQ(SpanAsCount(7201s), (TimeStep{Hour, 2}));
}

using RendererTest = GraphTest;

TEST_F(RendererTest, LabelsBothAxesAndTheTime) {
    Add(Data(Strategy::Analogue).Samples({1, 2}));
    Add(Data(Strategy::StateEvent, "").Scale(1).Event(0, 0).Event(5, 254));
    doc.viewport.shown = {{kStart, 13h}, {{{0, 3}}}};
    RecordingCanvas canvas;
    DrawOnScreen(doc, canvas);

    // The default page leaves a plot of 417 by 228: seven divisions each way.
    EXPECT_THAT(canvas.texts, ElementsAre("0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "m", "LOW", "HIGH",
                                          "", "00:00", "02:00", "04:00", "06:00", "08:00", "10:00", "12:00", "14:00",
                                          "Sat 1 Feb 2003 00:00 (hour:min)"));
    EXPECT_EQ(doc.viewport.shown.time.span, 14h);
}

TEST_F(RendererTest, CapsAnAxisAtTenRangesOfEitherSign) {
    Add(Data(Strategy::Analogue).Scale(-7).Samples({1, 2}));
    for (const auto& [top, expected] : {std::pair{7.0f, 7.0f}, {5000.0f, 70.0f}}) {
        doc.viewport.shown.values[kLeft] = {0, top};
        doc.LayOut();
        EXPECT_EQ(doc.viewport.shown.values[kLeft].top, expected);
    }
}

TEST_F(RendererTest, PaperHasTitlesAndKeyAndAllOfItFits) {
    Add(Flow());
    doc.title = "Title";
    doc.subtitle = "Subtitle";
    doc.columns.Add(Column::ValueAtPointer);
    for (const Size paper : {Size{6800, 4700}, {4700, 6800}, {9000, 2000}}) {
        RecordingCanvas canvas;
        DrawOnPaper(doc, canvas, paper);
        EXPECT_THAT(canvas.texts, IsSupersetOf({"Title", "Subtitle", "Site Name", "Mill Lane"}));
        EXPECT_THAT(canvas.texts, testing::Not(Contains("Value at Pointer")));
        for (const Point place : canvas.places) EXPECT_TRUE((Rect{{}, {paper.width, paper.height}}.Contains(place)));
    }
}

TEST(Annotation, IsHitDraggedAndFlipped) {
    const PlotFrame frame{{400, 200}, {.time = {kStart, 400s}}};
    CVerticalAnnotation bar;
    bar.MoveBar(frame, {100, 7});
    EXPECT_EQ(bar.time - kStart, 100s);
    EXPECT_TRUE(bar.HitTestBar(frame, {99, 50}));
    EXPECT_TRUE(bar.HitTestBox(frame, {150, 210}));
    bar.SetGrabPoint({150, 210});
    bar.MoveBox(frame, {60, 110});
    EXPECT_EQ(bar.boxPosition, 50);
    EXPECT_TRUE(bar.HitTestBox(frame, {98, 100}));
    EXPECT_FALSE(bar.HitTestBox(frame, {99, 100}));
    bar.MoveBar(frame, {401, 0});
    EXPECT_FALSE(bar.Bar(frame));

    // A bar one unit wide is hit on its own column and the one to its left; a box to its right starts a column on.
    bar.MoveBar(frame, {100, 0});
    for (const auto& [x, isHit] : {std::pair{98, false}, {99, true}, {100, true}, {101, false}}) {
        EXPECT_EQ(bar.HitTestBar(frame, {x, 50}), isHit) << x;
    }
    bar.isFlipped = false;
    EXPECT_EQ(bar.Box(frame)->low.x, 101);
    EXPECT_EQ(bar.Box(frame)->high.x, 100 + bar.boxSize.width);
    bar.isFlipped = true;
    EXPECT_EQ(bar.Box(frame)->high.x, 100);

    CHorizontalAnnotation level;
    level.MoveBar(frame, {0, 50});
    EXPECT_EQ(level.level, 25);
    EXPECT_TRUE(level.HitTestBox(frame, {400, 60}));
    level.SetGrabPoint({400, 60});
    level.MoveBox(frame, {-900, 40});
    EXPECT_TRUE(level.HitTestBox(frame, {0, 40}));
}

}  // namespace
}  // namespace qarv::graph
