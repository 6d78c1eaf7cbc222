#include "tests/rig/remote_memory.h"

#include <algorithm>

#include "common/base/text.h"
#include "tests/rig/remote_call.h"
#include "tests/rig/wait.h"

namespace qarv::rig {
namespace {

constexpr UINT kCallTimeoutMs = 30000;

HANDLE OpenProcessOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
}

}  // namespace

// The hooks lie beside the test program, and the tested program loads them from there.
HOOKPROC HookProcedure(const char* name, HMODULE& library) {
    static const HMODULE loaded = [] {
        std::string path(MAX_PATH, '\0');
        path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
        path.resize(path.find_last_of('\\') + 1);
        return LoadLibraryA((path + kRemoteCallLibrary).c_str());
    }();
    if (loaded == nullptr) Fail(fmt::format("{} is not beside the test program.", kRemoteCallLibrary));
    library = loaded;
    return reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

RemoteMemory::RemoteMemory(HWND window)
    : window_(window),
      thread_(GetWindowThreadProcessId(window, nullptr)),
      process_(OpenProcessOf(window)),
      block_(static_cast<char*>(VirtualAllocEx(process_.get(), nullptr,
                                               kStructureSize + kTextSize + sizeof(RemoteCallRequest), MEM_COMMIT,
                                               PAGE_READWRITE))) {}

RemoteMemory::~RemoteMemory() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    VirtualFreeEx(process_.get(), block_, 0, MEM_RELEASE);
}

DWORD RemoteMemory::Call(const char* function, const std::array<win::Param, 5>& arguments) const {
    if (hook_ == nullptr) {
        HMODULE library = nullptr;
        const HOOKPROC procedure = HookProcedure(kRemoteCallHook, library);
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, procedure, library, thread_);
        if (hook_ == nullptr) Fail(fmt::format("Cannot hook the thread of window {}.", fmt::ptr(window_)));
    }
    RemoteCallRequest request{};
    std::copy_n(function, std::min(std::strlen(function), sizeof request.function - 1), request.function);
    std::ranges::transform(arguments, request.arguments, [](win::Param argument) { return argument.value; });
    WriteProcessMemory(process_.get(), RequestAddress(), &request, sizeof request, nullptr);

    static const UINT message = RegisterWindowMessageA(kRemoteCallMessage);
    DWORD_PTR ignored = 0;
    // A call that never returns would hold the test until ctest kills it, with nothing to show why.
    if (SendMessageTimeoutA(window_, message, 0, reinterpret_cast<LPARAM>(RequestAddress()), SMTO_NORMAL,
                            kCallTimeoutMs, &ignored) == 0) {
        Fail(fmt::format("{} did not return in the program within {} s.", function, kCallTimeoutMs / 1000));
    }
    ReadProcessMemory(process_.get(), RequestAddress(), &request, sizeof request, nullptr);
    if (request.called == 0) Fail(fmt::format("{} was not called in the program.", function));
    return static_cast<DWORD>(request.result);
}

std::string RemoteMemory::Text() const {
    std::string text(kTextSize, '\0');
    ReadProcessMemory(process_.get(), TextAddress(), text.data(), text.size(), nullptr);
    return std::string(UpToNul(text));
}

}  // namespace qarv::rig
