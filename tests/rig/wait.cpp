#include "tests/rig/wait.h"

#include <stdexcept>

#include "tests/rig/desktop.h"
#include "win/message_loop.h"
#include "win/system_clock.h"

namespace qarv::rig {

void Fail(const std::string& reason) {
    throw std::runtime_error(reason + "\n" + DescribeDesktop());
}

void WaitUntil(const std::string& what, const std::function<bool()>& condition, Milliseconds limit) {
    if (!HappensWithin(limit, condition)) Fail("Waited in vain for " + what);
}

bool HappensWithin(Milliseconds limit, const std::function<bool()>& condition) {
    constexpr DWORD kPollMs = 20;
    win::SystemClock clock;
    for (const Milliseconds end = clock.Ticks() + limit;;
         MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT)) {
        win::RunWaitingMessages();
        if (condition()) return true;
        if (clock.Ticks() >= end) return false;
    }
}

}  // namespace qarv::rig
