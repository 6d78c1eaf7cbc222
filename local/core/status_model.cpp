#include "local/core/status_model.h"

#include <algorithm>

#include "common/base/text.h"

namespace qarv::local {

int StatusTextId(OperationStatus status) {
    using enum OperationStatus;
    switch (status) {
        case Idle: return 0;
        case Interrogating: return text::kInterrogating;
        case Downloading: return text::kDownloading;
        case ReadingSettings: return text::kReadingSettings;
        case DeletingData: return text::kDeletingData;
        case DeletingSettings: return text::kDeletingSettings;
        case Initialising: return text::kInitialising;
        case Connecting: return text::kConnecting;
        case CopyingConfig: return text::kCopyingConfig;
        case CompletedOk: return text::kCompletedOk;
        case CompletedWithErrors: return text::kCompletedWithErrors;
        case CompletedWithErrorsAndGaps: return text::kCompletedWithErrorsAndGaps;
        case CompletedWithGaps: return text::kCompletedWithGaps;
        case CommunicationError: return text::kCommunicationError;
    }
    return -1;
}

std::int64_t SecondsLeft(std::int64_t elapsed, int progress) {
    if (progress <= 0) return 0;
    return static_cast<std::int64_t>(static_cast<double>(elapsed) * (kFullProgress - progress) / progress);
}

std::string TimeLeftText(const TextSource& texts, std::int64_t seconds) {
    constexpr std::int64_t kMinute = 60;
    constexpr std::int64_t kHour = 60 * kMinute;
    constexpr std::int64_t kFive = 5;
    // Rounded up: to hours, to five minutes, to minutes, to five seconds, and exact under ten seconds.
    const auto up = [seconds](std::int64_t step) { return (seconds + step - 1) / step; };
    if (seconds <= 0) return "";
    if (seconds >= kHour) return Sprintf(texts(IDS_HOURS_LEFT), up(kHour));
    if (seconds >= kFive * kMinute) return Sprintf(texts(IDS_MINUTES_LEFT), up(kFive * kMinute) * kFive);
    if (seconds >= kMinute) return Sprintf(texts(IDS_MINUTES_LEFT), up(kMinute));
    if (seconds >= 2 * kFive) return Sprintf(texts(IDS_SECONDS_LEFT), up(kFive) * kFive);
    return Sprintf(texts(IDS_SECONDS_LEFT), seconds);
}

HistoryWindow HistoryRows(std::size_t entries, std::size_t current) {
    constexpr std::size_t kRows = 25;
    if (entries == 0) return {};
    const std::size_t end = std::max(current + 1, std::min(entries, kRows));
    return {.start = end > kRows ? end - kRows : 0, .end = std::min(end, entries)};
}

void StatusModel::SetProgress(int value, ProgressBar bar, const DateTime& now) {
    progress_[static_cast<std::size_t>(bar)] = value;
    if (bar != ProgressBar::Overall) return;
    if (value == 0 || value == kFullProgress) {
        startTime_ = now;
        timeLeft_.clear();
        return;
    }
    timeLeft_ = TimeLeftText(texts_, SecondsLeft((now - startTime_).count(), value));
}

void StatusModel::AddCurrentDetail(const std::string& line) {
    auto& entry = CurrentEntry();
    entry.statusText = line;
    entry.details += line + "\r\n";
}

std::string StatusModel::OperationLine() const {
    const int id = StatusTextId(status_);
    return id > 0 ? texts_(id) : std::string();
}

std::string StatusModel::EntryLine(const std::string& previous) const {
    using enum OperationStatus;
    if (status_ == CopyingConfig) return previous;
    if (status_ != Downloading && status_ != ReadingSettings && status_ != DeletingData &&
        status_ != DeletingSettings) {
        return "";
    }
    if (current_ >= entries_.size()) return "";
    const auto& entry = *entries_[current_];
    if (entry.isZkjSite) return "   " + entry.zkjKey;
    const std::string site = entry.siteName.empty() ? texts_(text::kNewSiteLabel) : entry.siteName;
    return Sprintf("   %04d : %s", entry.loggerId, site);
}

}  // namespace qarv::local
