// Measuring for scripts/bench. Every figure is a ratio of two things measured in the same run, so that it says
// something on any machine.
#pragma once

#include <functional>
#include <string_view>

namespace qarv::bench {

// The shortest of several runs, in seconds.
[[nodiscard]] double BestTime(const std::function<void()>& work, int runs = 3);

// Adds a row to the table. The target is the largest ratio that is good enough.
void Report(std::string_view what, double ratio, double target);

}  // namespace qarv::bench
