// What an operation on the handheld has done so far: its entries with their texts and details, its status, the
// entry under way, two progress values and the time left. The operation dialog repaints itself from it.
#pragma once

#include <array>
#include <string>

#include "common/formats/dates.h"
#include "local/core/entries.h"
#include "local/core/texts.h"

namespace qarv::local {

enum class OperationStatus : int {
    Idle = 0,
    Interrogating = 1,
    Downloading = 2,
    ReadingSettings = 3,
    DeletingData = 4,
    DeletingSettings = 5,
    Initialising = 6,
    Connecting = 7,
    CopyingConfig = 9,
    CompletedOk = 100,
    CompletedWithErrors = 101,
    CompletedWithErrorsAndGaps = 102,
    CompletedWithGaps = 103,
    CommunicationError = 104,
};

[[nodiscard]] constexpr bool HasEnded(OperationStatus status) {
    return static_cast<int>(status) >= 100;
}
[[nodiscard]] constexpr bool EndedWell(OperationStatus status) {
    return static_cast<int>(status) <= 100;
}

// The text of the operation line; none for a code that has none.
[[nodiscard]] int StatusTextId(OperationStatus status);

enum class ProgressBar { Overall = 0, File = 1 };
inline constexpr int kFullProgress = 10000;

// "%ld Minutes Remaining" and the like, for the seconds that the rest is expected to take; empty for 0.
[[nodiscard]] std::string TimeLeftText(const TextSource& texts, std::int64_t seconds);

// The seconds left when `elapsed` seconds gave that much progress.
[[nodiscard]] std::int64_t SecondsLeft(std::int64_t elapsed, int progress);

// The entries whose history rows are refreshed: at most 25, up to the current one.
struct HistoryWindow {
    std::size_t start = 0;
    std::size_t end = 0;
};
[[nodiscard]] HistoryWindow HistoryRows(std::size_t entries, std::size_t current);

class StatusModel {
public:
    StatusModel(TextSource texts, EntryList entries, bool ownsEntries)
        : texts_(std::move(texts)), entries_(std::move(entries)), ownsEntries_(ownsEntries) {}

    [[nodiscard]] EntryList& Entries() { return entries_; }
    [[nodiscard]] const EntryList& Entries() const { return entries_; }
    [[nodiscard]] bool OwnsEntries() const { return ownsEntries_; }

    void SetStatus(OperationStatus status) { status_ = status; }
    [[nodiscard]] OperationStatus Status() const { return status_; }

    void SetCurrent(std::size_t current) { current_ = current; }
    [[nodiscard]] std::size_t Current() const { return current_; }
    [[nodiscard]] HandheldEntry& CurrentEntry() { return *entries_.at(current_); }

    void SetProgress(int value, ProgressBar bar, const DateTime& now);
    [[nodiscard]] int Progress(ProgressBar bar) const { return progress_[static_cast<std::size_t>(bar)]; }
    [[nodiscard]] const std::string& TimeLeft() const { return timeLeft_; }

    void SetCurrentImage(EntryImage image) { CurrentEntry().image = image; }
    // The line becomes the entry's status text and the last line of its details.
    void AddCurrentDetail(const std::string& line);
    void AddCurrentDetailText(int id) { AddCurrentDetail(texts_(id)); }

    // The operation line, and the entry line for the statuses that work on an entry.
    [[nodiscard]] std::string OperationLine() const;
    [[nodiscard]] std::string EntryLine(const std::string& previous) const;

    [[nodiscard]] const TextSource& Texts() const { return texts_; }

private:
    TextSource texts_;
    EntryList entries_;
    bool ownsEntries_;
    OperationStatus status_ = OperationStatus::Idle;
    std::size_t current_ = 0;
    std::array<int, 2> progress_{};
    DateTime startTime_;
    std::string timeLeft_;
};

}  // namespace qarv::local
