#include "appbar/core/docking.h"

#include <gtest/gtest.h>

#include "tests/builders/damage.h"
#include "tests/builders/hex.h"

namespace qarv::appbar {
namespace {

// A screen of 1000 x 800 whose taskbar takes the bottom 30 pixels.
struct FakeDesktop : Desktop {
    ScreenMetrics Metrics() const override { return {{1000, 800}, {16, 16, 984, 754}, {2, 2}}; }
    TaskbarState Taskbar() const override { return taskbar; }
    Box RoomAlong(Edge, const Box& room) const override {
        return {room.left, room.top, room.right, room.bottom - taskbarHeight};
    }
    void Reserve(Edge, const Box& strip) override { reserved = strip; }
    bool ClaimAutoHide(Edge edge) override { return edge != Edge::Bottom; }
    void ReleaseAutoHide() override {}
    void ReportAutoHideRefused() override { ++refusals; }
    void MoveTo(const Box& place) override { window = place; }
    void SlideTo(const Box& place) override { window = place; }
    void SetLayer(Layer value) override { layer = value; }
    void ShowAsAt(Edge) override {}

    TaskbarState taskbar{.autoHide = false, .alwaysOnTop = false};
    int taskbarHeight = 30;
    Box reserved, window;
    Layer layer{};
    int refusals = 0;
};

class DockingTest : public testing::Test {
protected:
    FakeDesktop desktop_;
    Docking docking_{desktop_};
};

TEST_F(DockingTest, AHiddenBarLeavesASliverAndReservesNothing) {
    const std::tuple<Edge, Box, Box> cases[] = {
        {Edge::Left, {-42, 0, 2, 800}, {0, 0, 44, 800}},
        {Edge::Top, {0, -42, 1000, 2}, {0, 0, 1000, 44}},
        {Edge::Right, {998, 0, 1042, 800}, {956, 0, 1000, 800}},
    };
    for (const auto& [edge, hidden, shown] : cases) {
        docking_.Apply({.edge = edge, .autoHide = true});
        EXPECT_EQ(desktop_.window, hidden);
        docking_.Reveal();
        EXPECT_EQ(desktop_.window, shown);
        EXPECT_EQ(desktop_.reserved, Box{});
        docking_.Conceal();
    }
}

TEST_F(DockingTest, RefusedAutoHideLeavesItDockedAboveTheTaskbar) {
    docking_.Apply({.edge = Edge::Bottom, .autoHide = true});
    EXPECT_EQ(desktop_.refusals, 1);
    EXPECT_FALSE(docking_.State().autoHide);
    EXPECT_EQ(desktop_.window, (Box{0, 726, 1000, 770}));
    EXPECT_EQ(desktop_.reserved, desktop_.window);
}

TEST_F(DockingTest, ItFollowsOnlyWhatChangesInTheTaskbar) {
    docking_.Apply({});
    desktop_.taskbarHeight = 60;
    docking_.OnTaskbarMoved();
    EXPECT_EQ(desktop_.window, (Box{956, 0, 1000, 740}));

    desktop_.taskbar.autoHide = true;
    docking_.OnTaskbarChanged();
    EXPECT_EQ(desktop_.window.left, 998);
    EXPECT_EQ(desktop_.layer, Layer::Topmost) << "The taskbar never said that it was on top.";

    docking_.OnFullScreenProgram(true);
    EXPECT_EQ(desktop_.layer, Layer::Bottom);
    docking_.OnFullScreenProgram(false);
    EXPECT_EQ(desktop_.layer, Layer::Topmost);
}

TEST_F(DockingTest, ADragFloatsInTheMiddleAndDocksNearAnEdge) {
    docking_.Apply({.floating = {0, 0, 300, 60}});
    docking_.BeginDrag();
    const Box asDragged{1, 2, 301, 62};
    EXPECT_EQ(docking_.DragTo({500, 400}, asDragged, false), (Box{350, 400, 650, 460}));
    EXPECT_EQ(docking_.DragTo({510, 400}, asDragged, false), asDragged);
    EXPECT_EQ(docking_.DragTo({100, 5}, asDragged, false), (Box{0, 0, 1000, 44}));
    EXPECT_EQ(docking_.DragTo({5, 100}, asDragged, false), (Box{0, 0, 44, 770}));
    EXPECT_EQ(docking_.DragTo({5, 100}, asDragged, true), (Box{-145, 100, 155, 160}));
    docking_.EndDrag({20, 30});
    EXPECT_EQ(desktop_.window, (Box{20, 30, 320, 90}));
    EXPECT_EQ(desktop_.reserved, Box{});
}

TEST_F(DockingTest, TheStoredRecordHasItsLayoutAndNoDamageHarms) {
    const BarState state{Edge::Floating, true, false, {1, 2, 3, 4}, {-1, 6, 7, 8}};
    Bytes record = test::Hex(
        "30000000 FEFFFFFF 01000000 00000000 01000000 02000000 03000000 04000000 FFFFFFFF 06000000 07000000 08000000");
    EXPECT_EQ(EncodeBarState(state), record);
    EXPECT_EQ(DecodeBarState(record, {}), state);
    test::ForEachDamage(record, [&](ByteView damaged) { docking_.Apply(DecodeBarState(damaged, {})); });

    record[0] = 8;
    EXPECT_EQ(DecodeBarState(record, {}), BarState{.edge = Edge::Floating});
    EXPECT_EQ(DecodeBarState(EncodeBarState({.edge = Edge{99}, .autoHide = true}), {}), BarState{});
}

}  // namespace
}  // namespace qarv::appbar
