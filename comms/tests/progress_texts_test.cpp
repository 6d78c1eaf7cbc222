#include "comms/jobs/progress_texts.h"

#include <gtest/gtest.h>

#include "comms/jobs/job.h"

namespace qarv::comms {
namespace {

using namespace std::chrono_literals;

TEST(ProgressTexts, TheStageIsTheFirstThatApplies) {
    struct Case {
        Protocol protocol;
        JobStep step;
        std::uint16_t actions;
        int text;
    };
    const Case cases[] = {
        {Protocol::None, JobStep::Contact, job::kDownloadData, stage::kDetectingProtocol},
        {Protocol::Vsk, JobStep::Contact, job::kDownloadData, stage::kContactingLogger},
        {Protocol::Packet, JobStep::TableHeaders, job::kReadTables | job::kDownloadData, stage::kDownloadingTables},
        {Protocol::Packet, JobStep::TableHeaders, job::kExtraCounters | job::kWriteProfiles, stage::kDownloadingIndex},
        {Protocol::Vsk, JobStep::DataTableHeader, job::kStopLogging | job::kFinish, stage::kStoppingLogging},
        {Protocol::Vsk, JobStep::DataTableHeader, job::kControlStop | job::kStartLogging, stage::kClearingStore},
        {Protocol::Vsk, JobStep::DataTableHeader, job::kFinish, stage::kFinishingSite},
        {Protocol::Vsk, JobStep::Closing, 0x8000, stage::kPleaseWait},
        {Protocol::Vsk, JobStep::None, 0, stage::kIdle},
    };
    for (const Case& c : cases) {
        ProgressView view{.protocol = c.protocol, .step = c.step, .jobActions = c.actions};
        EXPECT_EQ(StageOf(view).textId, c.text) << static_cast<int>(c.step) << " " << c.actions;
    }
}

TEST(ProgressTexts, DownloadingDataShowsThePercentOfTheChannel) {
    ProgressView view{.protocol = Protocol::Vsk,
                      .step = JobStep::ChannelStart,
                      .jobActions = job::kDownloadData,
                      .total = 1000,
                      .left = 250};
    const Stage stage = StageOf(view);
    EXPECT_EQ(stage.textId, stage::kDownloadingData);
    EXPECT_EQ(stage.percent, 75);
    EXPECT_EQ(PercentSuffix(0, 75), " 75%");
    EXPECT_EQ(PercentSuffix(3, 75), " ch3=75%");
    EXPECT_EQ(DownloadPercent(0, 0), 0);
    EXPECT_EQ(DownloadPercent(3, 1), 66);

    // Until the next channel's byte total is known it is 0, whatever the channel before came to.
    view = {.protocol = Protocol::Packet, .step = JobStep::ChannelStart, .jobActions = job::kDownloadData};
    EXPECT_EQ(StageOf(view).percent, 0);
}

TEST(ProgressTexts, TheBarKeepsTheDownloadsPercentThroughTheStagesAfterIt) {
    struct Case {
        std::uint16_t actions;
        std::uint32_t total, left;
        int text;
        int bar;
    };
    constexpr std::uint16_t kClosing = job::kStopLogging | job::kControlStop | job::kStartLogging | job::kFinish;
    const Case cases[] = {
        {job::kReadTables | job::kDownloadData | kClosing, 0, 0, stage::kDownloadingTables, 0},
        {job::kDownloadData | kClosing, 1000, 250, stage::kDownloadingData, 75},
        {job::kDownloadData | kClosing, 1000, 0, stage::kDownloadingData, 100},
        {kClosing, 0, 0, stage::kStoppingLogging, 100},
        {job::kControlStop | job::kStartLogging | job::kFinish, 0, 0, stage::kClearingStore, 100},
        {job::kStartLogging | job::kFinish, 0, 0, stage::kStartingLogging, 100},
        {job::kFinish, 0, 0, stage::kFinishingSite, 100},
    };
    StageShown shown;
    for (const Case& c : cases) {
        const Stage stage = shown.Refresh({.protocol = Protocol::Vsk,
                                           .step = JobStep::ChannelData,
                                           .jobActions = c.actions,
                                           .total = c.total,
                                           .left = c.left});
        EXPECT_EQ(stage.textId, c.text) << c.actions;
        EXPECT_EQ(stage.percent, c.bar) << c.actions;
    }
}

TEST(ProgressTexts, TheTimeLeftEndsEachPartWithAComma) {
    const TimeUnits units{"hr", "hrs", "min", "mins", "sec", "secs"};
    EXPECT_EQ(TimeLeftText(125, units), "2mins,5secs,");
    EXPECT_EQ(TimeLeftText(1, units), "1sec,");
    EXPECT_EQ(TimeLeftText(3600 + 60, units), "1hr,1min,0secs,");
    EXPECT_EQ(TimeLeftText(7322, units), "2hrs,2mins,2secs,");
}

TEST(ProgressTexts, TheEstimateOnlyFallsAndEachChannelStartsAgain) {
    TimeLeftEstimate estimate;
    const LocalTime start{};
    EXPECT_FALSE(estimate.Update(1000, 1000, start + 1s, start));  // Nothing copied yet.
    // 250 bytes in 10 s: 750 more take 30 s.
    EXPECT_EQ(estimate.Update(1000, 750, start + 10s, start), 30U);
    // Slower now: 300 bytes in 20 s would say 46 s; the lower figure stays.
    EXPECT_EQ(estimate.Update(1000, 700, start + 20s, start), 30U);
    EXPECT_EQ(estimate.Update(1000, 500, start + 20s + 100ms, start), 20U);
    EXPECT_FALSE(estimate.Update(1000, 0, start + 30s, start));
    EXPECT_FALSE(estimate.Update(0, 0, start + 30s, start));

    // The next channel is as long, and timed from its own start: 100 bytes in 4 s, 900 more take 36 s.
    const LocalTime second = start + 40s;
    EXPECT_FALSE(estimate.Update(1000, 1000, second + 1s, second));
    EXPECT_EQ(estimate.Update(1000, 900, second + 4s, second), 36U);
    EXPECT_EQ(estimate.Update(1000, 500, second + 10s, second), 10U);

    const LocalTime third = start + 60s;  // A shorter one.
    EXPECT_EQ(estimate.Update(400, 300, third + 2s, third), 6U);
}

TEST(ProgressTexts, DatesAreShownOnceKnown) {
    EXPECT_EQ(DateSuffix({}), ":");
    EXPECT_EQ(DateSuffix({2026, 12, 4, 9, 5, 7}), ":  09:05:07  04/12/2026");
}

TEST(ProgressTexts, ThePictureComparesTheLoggersSpanWithTheFilesOnceAllFourDatesAreKnown) {
    const DateTime t1{2026, 12, 1, 0, 0, 0};
    const DateTime t2{2026, 12, 2, 0, 0, 0};
    const DateTime t3{2026, 12, 3, 0, 0, 0};
    const DateTime t4{2026, 12, 4, 0, 0, 0};
    struct Case {
        DateTime fileStart, fileEnd, loggerStart, loggerEnd;
        int clip;
    };
    const Case cases[] = {
        {t1, t2, t3, t4, 5},   // A gap.
        {t1, t2, t2, t4, 6},   // It goes on where the file ends.
        {t1, t3, t2, t4, 7},   // It starts inside the file and ends after it,
        {t1, t3, t2, t3, 8},   // with it,
        {t1, t4, t2, t3, 9},   // or before it.
        {t2, t3, t1, t4, 10},  // It starts at or before the file.
        {t1, t3, t1, t3, 11}, {t2, t4, t1, t3, 12},
    };
    for (const Case& c : cases) {
        const ChannelShown shown{"", c.loggerStart, c.loggerEnd, c.fileStart, c.fileEnd};
        EXPECT_EQ(CoverageClip(shown), c.clip);
    }
    EXPECT_FALSE(CoverageClip({"", t1, t2, t3, {}}));
}

TEST(ProgressTexts, ClipsGiveTheirFrames) {
    const std::pair<int, ClipFrames> cases[] = {
        {2, {36, 56}}, {4, {0, 0}},    {5, {1, 0}},   {9, {5, 0}},    {10, {6, 0}},
        {12, {8, 0}},  {14, {56, 76}}, {15, {30, 0}}, {16, {10, 11}}, {99, {29, 0}},
    };
    for (const auto& [clip, frames] : cases) {
        EXPECT_EQ(FramesOfClip(clip).a, frames.a) << clip;
        EXPECT_EQ(FramesOfClip(clip).b, frames.b) << clip;
    }
}

}  // namespace
}  // namespace qarv::comms
