#include "bench/measure.h"

#include <fmt/format.h>

#include <chrono>
#include <limits>

namespace qarv::bench {

double BestTime(const std::function<void()>& work, int runs) {
    using Stopwatch = std::chrono::steady_clock;
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const auto start = Stopwatch::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Stopwatch::now() - start).count());
    }
    return best;
}

void Report(std::string_view what, double ratio, double target) {
    fmt::print("| {:<76} | {:>6.2f} | {:>7.2f} | {:<3} |\n", what, ratio, target, ratio <= target ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace qarv::bench
