// The PC's own clock.
#pragma once

#include "common/base/clock.h"

namespace qarv::win {

class SystemClock final : public Clock {
public:
    LocalTime Now() override;
    Milliseconds Ticks() override;
    void Sleep(Milliseconds duration) override;
};

}  // namespace qarv::win
