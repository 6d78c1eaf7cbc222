// Waiting for what another process does. Tests wait for conditions, never for fixed times.
#pragma once

#include <functional>
#include <string>

#include "common/base/clock.h"

namespace qarv::rig {

// Long enough for a busy machine; only a failing test ever waits this long.
inline constexpr Milliseconds kPatience = 60s;

// Ends the test, reporting the open windows and a screenshot.
[[noreturn]] void Fail(const std::string& reason);

// Handles the test's own messages meanwhile, and fails when the time is up.
void WaitUntil(const std::string& what, const std::function<bool()>& condition, Milliseconds limit = kPatience);

// The same, but it only tells whether the condition came true.
[[nodiscard]] bool HappensWithin(Milliseconds limit, const std::function<bool()>& condition);

}  // namespace qarv::rig

// WAIT_UNTIL(dialog.Item(IDOK).IsEnabled());
#define WAIT_UNTIL(...) ::qarv::rig::WaitUntil(#__VA_ARGS__, [&] { return static_cast<bool>(__VA_ARGS__); })
