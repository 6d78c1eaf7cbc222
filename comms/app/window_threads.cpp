#include "comms/app/window_threads.h"

#include <algorithm>
#include <future>

#include "win/guard.h"

namespace qarv::comms {

namespace {

constexpr auto kCloseRetry = std::chrono::milliseconds(100);

BOOL CALLBACK AskToClose(HWND window, LPARAM /*unused*/) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

void CloseWindowsOfThread(DWORD threadId) {
    EnumThreadWindows(threadId, AskToClose, 0);
}

DWORD WindowThreads::Start(std::function<void()> work) {
    JoinEnded();
    auto entry = std::make_unique<Entry>();
    Entry& started = *entry;
    // The thread owns the promise: this function may return while set_value is still at work.
    std::promise<void> running;
    std::future<void> known = running.get_future();
    started.thread = std::thread([&started, running = std::move(running), work = std::move(work)]() mutable {
        started.id = GetCurrentThreadId();
        running.set_value();
        win::Guarded([&] { work(); });
        started.ended = true;
    });
    known.wait();
    const DWORD id = started.id;
    const std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    return id;
}

void WindowThreads::CloseAndJoin(Entry& entry) {
    if (!entry.thread.joinable()) return;
    if (entry.thread.get_id() == std::this_thread::get_id()) return;
    while (!entry.ended) {
        CloseWindowsOfThread(entry.id);
        std::this_thread::sleep_for(kCloseRetry);
    }
    entry.thread.join();
}

void WindowThreads::Close(DWORD threadId) {
    std::unique_ptr<Entry> found;
    {
        const std::lock_guard lock(mutex_);
        const auto entry =
            std::find_if(entries_.begin(), entries_.end(), [threadId](const auto& one) { return one->id == threadId; });
        if (entry == entries_.end()) return;
        found = std::move(*entry);
        entries_.erase(entry);
    }
    CloseAndJoin(*found);
}

void WindowThreads::JoinEnded() {
    const std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if ((*entry)->ended) {
            if ((*entry)->thread.joinable()) (*entry)->thread.join();
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
}

void WindowThreads::CloseAll() {
    std::list<std::unique_ptr<Entry>> all;
    {
        const std::lock_guard lock(mutex_);
        all.swap(entries_);
    }
    for (const auto& entry : all) CloseAndJoin(*entry);
}

}  // namespace qarv::comms
