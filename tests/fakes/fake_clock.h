// A clock on which sleeping takes no time.
#pragma once

#include <atomic>

#include "common/base/clock.h"
#include "common/formats/dates.h"

namespace qarv::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(const DateTime& start = {2020, 6, 15, 12, 0, 0}) : start_(start - DateTime{1970, 1, 1}) {}

    LocalTime Now() override { return start_ + Ticks(); }
    Milliseconds Ticks() override { return Milliseconds(ticks_.load()); }
    void Sleep(Milliseconds duration) override { ticks_ += duration.count(); }

private:
    LocalTime start_;
    std::atomic<Milliseconds::rep> ticks_ = 0;
};

}  // namespace qarv::test
