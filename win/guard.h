// Keeps exceptions from leaving a window procedure, a thread, an export or a COM method.
#pragma once

#include <exception>
#include <thread>
#include <utility>

namespace qarv::win {

// Tells the user that an operation broke off.
void ReportException(const char* what) noexcept;

template <typename Result, typename Action>
Result Guarded(Result onException, Action&& action) noexcept {
    try {
        return action();
    } catch (const std::exception& exception) {
        ReportException(exception.what());
        return onException;
    }
}

template <typename Action>
void Guarded(Action&& action) noexcept {
    Guarded(false, [&] {
        action();
        return true;
    });
}

// A guarded thread, which is joined when its owner goes.
template <typename Action>
[[nodiscard]] std::jthread StartThread(Action action) {
    return std::jthread([action = std::move(action)]() mutable { Guarded(action); });
}

}  // namespace qarv::win
