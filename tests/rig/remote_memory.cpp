#include "tests/rig/remote_memory.h"

#include "common/base/text.h"
#include "common/formats/byte_writer.h"
#include "tests/rig/wait.h"

namespace qarv::rig {
namespace {

constexpr DWORD kCallTimeoutMs = 30000;

HANDLE OpenProcessOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
}

}  // namespace

RemoteMemory::RemoteMemory(HWND window)
    : process_(OpenProcessOf(window)),
      block_(static_cast<char*>(
          VirtualAllocEx(process_.get(), nullptr, kStructureSize + kTextSize, MEM_COMMIT, PAGE_EXECUTE_READWRITE))) {}

RemoteMemory::~RemoteMemory() {
    VirtualFreeEx(process_.get(), block_, 0, MEM_RELEASE);
}

DWORD RemoteMemory::Call(const char* function, const std::array<win::Param, 5>& arguments) const {
    const win::Param address = GetProcAddress(GetModuleHandleA("user32"), function);
    ByteWriter code;
    code.Raw("\x48\x83\xEC\x38");                                              // sub rsp, 56
    code.Raw("\x48\xB9").U64(arguments[0].value);                              // mov rcx, ...
    code.Raw("\x48\xBA").U64(arguments[1].value);                              // mov rdx, ...
    code.Raw("\x49\xB8").U64(arguments[2].value);                              // mov r8, ...
    code.Raw("\x49\xB9").U64(arguments[3].value);                              // mov r9, ...
    code.Raw("\x48\xB8").U64(arguments[4].value).Raw("\x48\x89\x44\x24\x20");  // mov [rsp + 32], ...
    code.Raw("\x48\xB8").U64(address.value).Raw("\xFF\xD0");                   // call ...
    code.Raw("\x48\x83\xC4\x38\xC3");                                          // add rsp, 56; ret
    WriteProcessMemory(process_.get(), block_, code.View().data(), code.Size(), nullptr);

    const auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(block_);
    const win::OwnedHandle thread(CreateRemoteThread(process_.get(), nullptr, 0, start, nullptr, 0, nullptr));
    // A call that never returns would hold the test until ctest kills it, with nothing to show why.
    if (WaitForSingleObject(thread.get(), kCallTimeoutMs) != WAIT_OBJECT_0) {
        Fail(fmt::format("{} did not return in the program within {} s.", function, kCallTimeoutMs / 1000));
    }
    DWORD result = 0;
    GetExitCodeThread(thread.get(), &result);
    return result;
}

std::string RemoteMemory::Text() const {
    std::string text(kTextSize, '\0');
    ReadProcessMemory(process_.get(), TextAddress(), text.data(), text.size(), nullptr);
    return std::string(UpToNul(text));
}

}  // namespace qarv::rig
