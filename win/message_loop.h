// A thread's message loop. It gives modeless dialogs their keyboard handling.
#pragma once

#include <windows.h>

#include <functional>

namespace qarv::win {

struct LoopHooks {
    std::function<bool(MSG&)> filter;  // Sees each message first, as accelerators need; true consumes it.
    std::function<void()> idle;        // Runs before the loop waits.
    bool dialogKeys = true;            // Tab, Enter and access keys work in dialogs; false passes them to the control.
};

// Runs until WM_QUIT and returns its exit code.
int RunMessageLoop(const LoopHooks& hooks = {});

// A nested loop, which tests the condition after each message. On WM_QUIT it posts that again and returns false.
bool RunMessagesUntil(const std::function<bool()>& done, const LoopHooks& hooks = {});

// Handles the messages that are waiting. On WM_QUIT it posts that again and returns false.
bool RunWaitingMessages(const LoopHooks& hooks = {});

}  // namespace qarv::win
