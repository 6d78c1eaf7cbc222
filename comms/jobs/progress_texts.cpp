#include "comms/jobs/progress_texts.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "comms/jobs/job.h"

namespace qarv::comms {

namespace {

bool Known(const DateTime& date) {
    return date.year != 0;
}

}  // namespace

std::uint8_t DownloadPercent(std::uint32_t total, std::uint32_t left) {
    if (total == 0) return 0;
    const double percent = 100.0 - static_cast<double>(left) * 100.0 / total;
    return static_cast<std::uint8_t>(std::clamp(percent, 0.0, 100.0));
}

ProgressView ViewOf(const CommsState& state, std::string siteName) {
    ProgressView view{.protocol = state.protocol,
                      .step = state.step,
                      .jobActions = state.jobActions,
                      .currentChannel = state.currentChannel,
                      .lastGoodPacketTime = state.lastGoodPacketTime,
                      .downloadStartTime = state.downloadStartTime,
                      .loggerId = state.loggerId,
                      .idText = state.idText,
                      .deviceName = state.deviceName,
                      .siteName = std::move(siteName),
                      .loggerStandby = state.loggerStandby,
                      .shown = state.shown};
    if (IsVsk(state.protocol)) {
        view.total = state.downloadTotal;
        view.left = state.downloadRemaining;
    } else if (state.protocol == Protocol::Packet) {
        view.total = state.packetBytesTotal;
        view.left = state.packetBytesLeft;
    }
    return view;
}

Stage StageOf(const ProgressView& view) {
    if (view.protocol == Protocol::None) return {stage::kDetectingProtocol};
    if (view.step == JobStep::Contact) return {stage::kContactingLogger};
    static constexpr std::array<std::pair<std::uint16_t, int>, 10> kByAction{{
        {job::kExtraCounters, stage::kDownloadingIndex},
        {job::kWriteProfiles, stage::kUpdatingProfile},
        {job::kReadTables, stage::kDownloadingTables},
        {job::kDownloadData, stage::kDownloadingData},
        {job::kStopLogging, stage::kStoppingLogging},
        {job::kWriteTables, stage::kUpdatingTables},
        {job::kSetClock, stage::kUpdatingClock},
        {job::kControlStop, stage::kClearingStore},
        {job::kStartLogging, stage::kStartingLogging},
        {job::kFinish, stage::kFinishingSite},
    }};
    for (const auto& [bit, text] : kByAction) {
        if ((view.jobActions & bit) == 0) continue;
        if (text != stage::kDownloadingData) return {text};
        return {text, DownloadPercent(view.total, view.left)};
    }
    return {view.step != JobStep::None ? stage::kPleaseWait : stage::kIdle};
}

Stage StageShown::Refresh(const ProgressView& view) {
    Stage stage = StageOf(view);
    if (stage.textId == stage::kDownloadingData) downloadPercent_ = stage.percent;
    stage.percent = downloadPercent_;
    return stage;
}

std::string PercentSuffix(int channel, std::uint8_t percent) {
    if (channel != 0) return fmt::format(" ch{}={}%", channel, percent);
    return fmt::format(" {}%", percent);
}

std::optional<std::uint32_t> TimeLeftEstimate::Update(std::uint32_t total, std::uint32_t left, LocalTime lastGoodPacket,
                                                      LocalTime downloadStarted) {
    if (total == 0 || left == 0) return std::nullopt;
    if (started_ != downloadStarted) {
        started_ = downloadStarted;
        stamp_.reset();
        seconds_ = kNone;
    }
    const bool moved = !stamp_ || *stamp_ != lastGoodPacket;
    stamp_ = lastGoodPacket;
    if (moved && left < total) {
        const double elapsed = std::chrono::duration<double>(lastGoodPacket - downloadStarted).count();
        const auto estimate = static_cast<std::uint32_t>(elapsed * left / (total - left));
        if (estimate != 0 && estimate < seconds_) seconds_ = estimate;
    }
    if (seconds_ >= kNone) return std::nullopt;
    return seconds_;
}

std::string TimeLeftText(std::uint32_t seconds, const TimeUnits& units) {
    std::string text;
    const auto part = [&](std::uint32_t count, const std::string& one, const std::string& many) {
        text += fmt::format("{}{},", count, count == 1 ? one : many);
    };
    const std::uint32_t hours = seconds / 3600;
    if (hours != 0) part(hours, units.hour, units.hours);
    const std::uint32_t minutes = seconds % 3600 / 60;
    if (minutes != 0) part(minutes, units.minute, units.minutes);
    part(seconds % 60, units.second, units.seconds);
    return text;
}

std::string DateSuffix(const DateTime& date) {
    if (!Known(date)) return ":";
    return fmt::format(":  {:02}:{:02}:{:02}  {:02}/{:02}/{}", date.hour, date.minute, date.second, date.day,
                       date.month, date.year);
}

std::optional<int> CoverageClip(const ChannelShown& shown) {
    if (!Known(shown.loggerDataStart) || !Known(shown.loggerDataEnd) || !Known(shown.fileDataStart) ||
        !Known(shown.fileDataEnd)) {
        return std::nullopt;
    }
    if (shown.loggerDataStart > shown.fileDataEnd) return 5;
    if (shown.loggerDataStart == shown.fileDataEnd) return 6;
    const int endCase = shown.loggerDataEnd > shown.fileDataEnd ? 0 : shown.loggerDataEnd == shown.fileDataEnd ? 1 : 2;
    return (shown.loggerDataStart > shown.fileDataStart ? 7 : 10) + endCase;
}

ClipFrames FramesOfClip(int clip) {
    switch (clip) {
        case 2: return {36, 56};
        case 3: return {38, 58};
        case 4: return {0, 0};
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: return {clip - 4, 0};
        case 10:
        case 11:
        case 12: return {clip - 4, 0};
        case 13: return {50, 51};
        case 14: return {56, 76};
        case 15: return {30, 0};
        case 16: return {10, 11};
        default: return {29, 0};
    }
}

}  // namespace qarv::comms
