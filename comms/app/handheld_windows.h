// The windows of the handheld cable download: "Psion Data Download", the download window, the file properties of the
// MANUAL flow and the questions of a merge.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "comms/handheld/handheld_receiver.h"
#include "comms/handheld/received_files.h"
#include "win/message_target.h"

namespace qarv::comms {

// "Psion Data Download": the flow and the download folder, which must exist or be made. None when cancelled.
[[nodiscard]] std::optional<HandheldFlow> ChooseHandheldFlow(HWND owner, FileSystem& files, std::string& folder);

class DownloadDialog;
class PropertiesDialog;

// A modal dialog on a thread of its own, which other threads reach while it is shown.
template <typename Window>
class WindowThread {
public:
    ~WindowThread() { Join(); }

    // Runs the dialog that `make` gives (on the new thread) and returns once it is shown or has failed to be.
    // Once it has been told to quit, it shows nothing more.
    template <typename Make>
    void Launch(HWND owner, Make make) {
        Join();
        {
            const std::lock_guard lock(mutex_);
            if (quit_) return;
        }
        std::promise<void> shown;
        std::future<void> ready = shown.get_future();
        thread_ = std::thread([this, owner, make = std::move(make), shown = std::move(shown)]() mutable {
            bool told = false;
            const auto tell = [&] {
                if (!std::exchange(told, true)) shown.set_value();
            };
            {
                auto dialog = make();
                dialog->Observe(WM_SHOWWINDOW, [&] {
                    Register(dialog.get());
                    tell();
                });
                dialog->RunModal(owner);
                Register(nullptr);
            }
            tell();
        });
        ready.wait();
    }

    // False when it is not shown; the action runs on its thread.
    bool Post(std::function<void(Window&)> action) {
        const std::lock_guard lock(mutex_);
        if (window_ == nullptr) return false;
        Window* window = window_;
        window->PostAction([window, action = std::move(action)] { action(*window); });
        return true;
    }

    [[nodiscard]] bool IsShown() {
        const std::lock_guard lock(mutex_);
        return window_ != nullptr;
    }

    void Join() {
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }

    // Ends the dialog and whatever box it shows, as at the end of the program. A dialog still on its way ends as
    // soon as it is shown, and no later one is shown.
    void Quit() {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        if (window_ != nullptr) window_->PostAction([] { PostQuitMessage(0); });
    }

private:
    // On the dialog's thread.
    void Register(Window* window) {
        const std::lock_guard lock(mutex_);
        window_ = window;
        if (window != nullptr && quit_) PostQuitMessage(0);
    }

    std::mutex mutex_;
    Window* window_ = nullptr;
    bool quit_ = false;
    std::thread thread_;
};

// The download window: what the download does, and a row for each channel received. Closing it ends the download;
// in the MANUAL flow it first asks about files that have no name yet.
class DownloadWindow {
public:
    DownloadWindow(HandheldFlow flow, std::string folder, std::atomic<bool>& cancel, ReceivedFiles& received,
                   std::function<void()> openProperties);

    void Open(HWND owner);
    void ShowStage(HandheldStage stage, const HandheldFile& file);
    void ShowBlock(std::uint32_t received, std::uint32_t length);
    void AddRow(const HandheldFile& file);
    // The download is over: the window closes.
    void Finish();

private:
    HandheldFlow flow_;
    std::string folder_;
    std::atomic<bool>& cancel_;
    ReceivedFiles& received_;
    std::function<void()> openProperties_;
    WindowThread<DownloadDialog> thread_;
};

// "Qarv Lite File Properties": the received files of the MANUAL flow, renamed and written.
class PropertiesWindow {
public:
    PropertiesWindow(ReceivedFiles& received, std::function<void(const std::string&)> folderChosen)
        : received_(received), folderChosen_(std::move(folderChosen)) {}

    // Opens it, or shows the files listed since.
    void OpenOrRefresh(const std::string& folder);
    void Quit();

private:
    ReceivedFiles& received_;
    std::function<void(const std::string&)> folderChosen_;
    std::string folder_;
    std::mutex opening_;
    WindowThread<PropertiesDialog> thread_;
};

}  // namespace qarv::comms
