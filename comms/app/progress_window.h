// "Local Logger Communications", the window of a job in progress, and the boxes that it opens: a data file's write
// error and the worker's warning. Each runs on a thread of its own; the worker reaches them only by message 1020.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "comms/app/window_threads.h"
#include "comms/jobs/progress_texts.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace qarv::comms {

// A channel whose file could not take its data, as the worker saw it then.
struct WriteError {
    int channel = 0;
    std::string file;
    std::string reason;
};

// What the worker leaves for the progress window: the latest copy of the session, and message 1020 to say so.
class ProgressFeed {
public:
    // On the worker's thread.
    void Tell(const CommsState& state, std::uint32_t code, std::int64_t detail);
    // Code 120: the channel's file could not take its data; the reason is the id of its text.
    void TellWriteError(const CommsState& state, std::string file, int reason);

    [[nodiscard]] ProgressView View() const;
    [[nodiscard]] std::vector<std::pair<WriteError, int>> TakeWriteErrors();

    // The window that hears, or none.
    void SetWindow(HWND window) { window_ = window; }
    [[nodiscard]] HWND Window() const { return window_; }

    void SetSiteName(std::string siteName);

private:
    mutable std::mutex mutex_;
    ProgressView view_;
    std::vector<std::pair<WriteError, int>> writeErrors_;
    std::string siteName_;
    std::atomic<HWND> window_ = nullptr;
};

// The codes of message 1020 that the window acts on beyond those of the worker.
inline constexpr std::uint32_t kWriteErrorCode = 120;

struct ProgressWindowOptions {
    bool stays = false;              // After the job, as for a download.
    std::function<void()> cancel;    // Cancels this window's job, if it still runs.
    WindowThreads* boxes = nullptr;  // Where its write error boxes run.
};

class ProgressWindow : public win::Dialog {
public:
    ProgressWindow(std::shared_ptr<ProgressFeed> feed, ProgressWindowOptions options);

private:
    void OnCreate() override;
    void OnCancel() override;
    void Notified(std::uint32_t code, LPARAM detail);
    void Refresh();
    void ShowIdentity(std::uint16_t logger);
    void ShowTitle();
    void ShowOutcome(int text);
    void ShowNoData(int text);
    void OpenWriteErrors();
    void ToggleDetails();
    void Leave();

    std::shared_ptr<ProgressFeed> feed_;
    ProgressWindowOptions options_;
    win::Animation animation_;
    win::Animation picture_;
    StageShown stages_;
    TimeLeftEstimate estimate_;
    bool pictureChosen_ = false;
    bool finished_ = false;  // Done or failed: the stage text says so from then on.
    bool failed_ = false;
    std::optional<std::uint8_t> refusedTable_;  // A table that the logger would not take, named when the job fails.
    bool detailsShown_ = false;
    SIZE full_{};
    SIZE short_{};
};

// Dialog 225, for one channel whose file could not take its data.
void ShowWriteError(HWND owner, const WriteError& error);

// Dialog 241, "QARV Warning".
void ShowWarningBox(const std::string& text);

}  // namespace qarv::comms
