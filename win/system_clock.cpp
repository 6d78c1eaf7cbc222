#include "win/system_clock.h"

#include <windows.h>

namespace qarv::win {

LocalTime SystemClock::Now() {
    namespace chrono = std::chrono;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const chrono::local_days today(chrono::year(now.wYear) / now.wMonth / now.wDay);
    return today + chrono::hours(now.wHour) + chrono::minutes(now.wMinute) + Seconds(now.wSecond) +
           Milliseconds(now.wMilliseconds);
}

Milliseconds SystemClock::Ticks() {
    return Milliseconds(GetTickCount64());
}

void SystemClock::Sleep(Milliseconds duration) {
    if (duration > 0ms) ::Sleep(static_cast<DWORD>(duration.count()));
}

}  // namespace qarv::win
