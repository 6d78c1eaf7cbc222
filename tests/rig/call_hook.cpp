// A window hook that the rig puts into a tested program. It calls a function of user32 or gdi32 for the rig on the
// thread of the window that the rig names, between two of that thread's messages.
//
// A thread of the rig's own in that process would do the same, but Wine starts such a thread from a signal, which may
// arrive while the program is inside the C library's allocator and then never returns.
#include <windows.h>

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
