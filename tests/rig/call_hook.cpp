// The window hooks that the rig puts into a tested program. One calls a function of user32 or gdi32 for the rig on the
// thread of the window that the rig names, between two of that thread's messages; the other tells the rig of the
// messages of one registered number that the thread takes from its queue.
//
// A thread of the rig's own in that process would do the same, but Wine starts such a thread from a signal, which may
// arrive while the program is inside the C library's allocator and then never returns.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "tests/rig/remote_call.h"

namespace {

using AnyFunction = std::uint64_t (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t);

void Run(qarv::rig::RemoteCallRequest& request) {
    FARPROC found = GetProcAddress(GetModuleHandleA("user32"), request.function);
    if (found == nullptr) found = GetProcAddress(GetModuleHandleA("gdi32"), request.function);
    if (found == nullptr) return;
    const auto function = reinterpret_cast<AnyFunction>(reinterpret_cast<void*>(found));
    const auto& arguments = request.arguments;
    request.result = function(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]);
    request.called = 1;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK RemoteCallHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT message = RegisterWindowMessageA(qarv::rig::kRemoteCallMessage);
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == message)
        Run(*reinterpret_cast<qarv::rig::RemoteCallRequest*>(sent->lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK OverhearHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* taken = reinterpret_cast<const MSG*>(lParam);
    constexpr UINT kFirstRegistered = 0xC000;
    if (code == HC_ACTION && wParam == PM_REMOVE && taken->message >= kFirstRegistered) {
        if (const HWND overhearer = FindWindowA(qarv::rig::kOverhearerClass, nullptr)) {
            char number[16] = {};
            GetWindowTextA(overhearer, number, sizeof number);
            if (std::strtoul(number, nullptr, 10) == taken->message) {
                static const UINT overheard = RegisterWindowMessageA(qarv::rig::kOverheardMessage);
                const auto window = static_cast<std::uint64_t>(HandleToULong(taken->hwnd));
                PostMessageA(overhearer, overheard, (window << 32) | static_cast<std::uint32_t>(taken->wParam),
                             taken->lParam);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
