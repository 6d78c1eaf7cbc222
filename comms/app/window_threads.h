// Windows that each live on a thread of their own, with their own message loop: the search dialog, the progress
// window and the boxes that they open. Whoever starts them joins them.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "common/base/clock.h"

namespace qarv::comms {

class WindowThreads {
public:
    WindowThreads() = default;
    ~WindowThreads() { CloseAll(); }
    WindowThreads(const WindowThreads&) = delete;
    WindowThreads& operator=(const WindowThreads&) = delete;

    // Runs the work, which shows its windows and returns when they have gone, on a new thread. Threads that have
    // ended are joined first. Returns the new thread's id.
    DWORD Start(std::function<void()> work);

    // Asks every window of that thread to close and waits for the thread to end. Not from the thread itself.
    void Close(DWORD threadId);

    // The same for all of them, as the program ends.
    void CloseAll();

private:
    struct Entry {
        std::thread thread;
        std::atomic<DWORD> id = 0;
        std::atomic<bool> ended = false;
    };

    void JoinEnded();
    static void CloseAndJoin(Entry& entry);

    std::mutex mutex_;
    std::list<std::unique_ptr<Entry>> entries_;
};

// Posts WM_CLOSE to every window of the thread, message boxes too.
void CloseWindowsOfThread(DWORD threadId);

}  // namespace qarv::comms
