// Measuring for scripts/bench. Every figure is a ratio of two things measured in the same run, so that it says
// something on any machine.
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qarv::bench {

// The shortest of several runs, in seconds.
[[nodiscard]] double BestTime(const std::function<void()>& work, int runs = 3);

// The shortest run of each piece of work, in seconds, in the order given. The pieces take turns on one core, one run
// of each per round, for at least the time given. A virtual machine can run several times slower for some seconds
// on end while its host is busy, and work that computes slows more than work that waits for memory; pieces measured
// one after the other would each take their best from whichever spell they fell in. In turns, and for longer than
// such a spell lasts, all of them get the quick spells.
[[nodiscard]] std::vector<double> BestTimesInTurn(std::span<const std::function<void()>> works,
                                                  std::chrono::duration<double> atLeast);

// Adds a row to the table. The target is the largest ratio that is good enough.
void Report(std::string_view what, double ratio, double target);

}  // namespace qarv::bench
