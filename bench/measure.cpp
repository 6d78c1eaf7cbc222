#include "bench/measure.h"

#include <windows.h>

#include <fmt/format.h>

#include <chrono>
#include <limits>

namespace qarv::bench {
namespace {

using Stopwatch = std::chrono::steady_clock;

double TimeOf(const std::function<void()>& work) {
    const auto start = Stopwatch::now();
    work();
    return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

// Keeps the thread on the core that it runs on, for as long as it lives: moving to another one costs its caches.
class OnOneCore {
public:
    OnOneCore() : before_(SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << GetCurrentProcessorNumber())) {}
    ~OnOneCore() {
        if (before_ != 0) SetThreadAffinityMask(GetCurrentThread(), before_);
    }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    DWORD_PTR before_;
};

}  // namespace

double BestTime(const std::function<void()>& work, int runs) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) best = std::min(best, TimeOf(work));
    return best;
}

std::vector<double> BestTimesInTurn(std::span<const std::function<void()>> works,
                                    std::chrono::duration<double> atLeast) {
    const OnOneCore pinned;
    std::vector<double> best(works.size(), std::numeric_limits<double>::infinity());
    const auto start = Stopwatch::now();
    do {
        for (std::size_t piece = 0; piece < works.size(); ++piece) {
            best[piece] = std::min(best[piece], TimeOf(works[piece]));
        }
    } while (Stopwatch::now() - start < atLeast);
    return best;
}

void Report(std::string_view what, double ratio, double target) {
    fmt::print("| {:<76} | {:>6.2f} | {:>7.2f} | {:<3} |\n", what, ratio, target, ratio <= target ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace qarv::bench
