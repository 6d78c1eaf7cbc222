// The passing of time, behind an interface so that tests need not wait for it.
#pragma once

#include <chrono>

namespace qarv {

using namespace std::chrono_literals;

using Milliseconds = std::chrono::milliseconds;
using Seconds = std::chrono::seconds;
using LocalTime = std::chrono::local_time<Milliseconds>;

class Clock {
public:
    virtual ~Clock() = default;

    // What the clock on the wall shows. It can jump.
    [[nodiscard]] virtual LocalTime Now() = 0;

    // Time since some fixed moment, for measuring. It never jumps.
    [[nodiscard]] virtual Milliseconds Ticks() = 0;

    virtual void Sleep(Milliseconds duration) = 0;
};

}  // namespace qarv
