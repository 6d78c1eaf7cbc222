// What the job progress window shows, worked out from a copy of the session: the stage of the job, the estimated time
// left, and which picture of the data file's span against the logger's fits. The texts themselves are resources.
#pragma once

#include <optional>
#include <string>

#include "common/formats/dates.h"
#include "comms/core/state.h"

namespace qarv::comms {

// The session as the window last saw it. The worker takes the copy, so that the window never reads what it writes.
struct ProgressView {
    Protocol protocol = Protocol::None;
    JobStep step = JobStep::None;
    std::uint16_t jobActions = 0;
    std::uint32_t total = 0;  // Bytes of the channel being downloaded; 0 when not counted.
    std::uint32_t left = 0;
    int currentChannel = 0;
    LocalTime lastGoodPacketTime{};
    LocalTime downloadStartTime{};  // Of the channel being downloaded.
    std::uint16_t loggerId = 0;
    std::string idText;
    std::string deviceName;
    std::string siteName;
    bool loggerStandby = false;
    ChannelShown shown;
};

// The ids of the stage texts.
namespace stage {
inline constexpr int kDetectingProtocol = 267;
inline constexpr int kContactingLogger = 268;
inline constexpr int kDownloadingIndex = 270;
inline constexpr int kUpdatingProfile = 271;
inline constexpr int kDownloadingTables = 272;
inline constexpr int kStoppingLogging = 273;
inline constexpr int kUpdatingTables = 274;
inline constexpr int kUpdatingClock = 275;
inline constexpr int kClearingStore = 276;
inline constexpr int kStartingLogging = 277;
inline constexpr int kFinishingSite = 278;
inline constexpr int kIdle = 279;
inline constexpr int kDownloadingData = 280;
inline constexpr int kPleaseWait = 256;
}  // namespace stage

struct Stage {
    int textId = stage::kIdle;
    std::uint8_t percent = 0;  // Of the channel being downloaded; shown only with kDownloadingData.
};

// The copy of the session, taken by the thread that owns it.
[[nodiscard]] ProgressView ViewOf(const CommsState& state, std::string siteName);

// Its percent is 0 until the channel's byte total is known.
[[nodiscard]] Stage StageOf(const ProgressView& view);

// The stage and the bar, refresh after refresh: the bar shows the percent of the download, and keeps it through the
// stages that follow.
class StageShown {
public:
    // The stage of the job; its percent is the bar's position.
    [[nodiscard]] Stage Refresh(const ProgressView& view);

private:
    std::uint8_t downloadPercent_ = 0;
};

// 100 - left x 100 / total, truncated, capped at 100; 0 without a total.
[[nodiscard]] std::uint8_t DownloadPercent(std::uint32_t total, std::uint32_t left);

// " ch2=45%" for channel 2, " 45%" when no channel is named.
[[nodiscard]] std::string PercentSuffix(int channel, std::uint8_t percent);

struct TimeUnits {
    std::string hour, hours, minute, minutes, second, seconds;
};

// The estimate only falls during a download: a higher one is not shown.
class TimeLeftEstimate {
public:
    // The time left at the last accepted reply, timed from the start of the channel's download, or nothing to show.
    // Each channel's download starts a new estimate.
    [[nodiscard]] std::optional<std::uint32_t> Update(std::uint32_t total, std::uint32_t left, LocalTime lastGoodPacket,
                                                      LocalTime downloadStarted);

private:
    std::optional<LocalTime> started_;
    std::optional<LocalTime> stamp_;
    std::uint32_t seconds_ = kNone;

    static constexpr std::uint32_t kNone = 99999;
};

// "2mins,5secs," for 125 seconds: every part ends with a comma.
[[nodiscard]] std::string TimeLeftText(std::uint32_t seconds, const TimeUnits& units);

// ":  10:00:00  14/12/2026", or ":" alone for a date that is not known (year 0).
[[nodiscard]] std::string DateSuffix(const DateTime& date);

// The picture of the two spans, once all four dates are known: frames 5 to 12 of the coverage animation.
[[nodiscard]] std::optional<int> CoverageClip(const ChannelShown& shown);

// The frames of an animation's clip, for SetAnimationState: a to loop or show, and b.
struct ClipFrames {
    int a = 0;
    int b = 0;
};
[[nodiscard]] ClipFrames FramesOfClip(int clip);

}  // namespace qarv::comms
