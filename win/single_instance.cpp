#include "win/single_instance.h"

namespace qarv::win {
namespace {

constexpr DWORD kMappingSize = 32;

// The mapping starts with the low 32 bits of the window's handle.
using WindowSlot = std::unique_ptr<LONG, Releaser<UnmapViewOfFile>>;

WindowSlot MapWindowSlot(HANDLE mapping, DWORD access) {
    return WindowSlot(static_cast<LONG*>(MapViewOfFile(mapping, access, 0, 0, 0)));
}

}  // namespace

SingleInstance::SingleInstance(const char* name, Contents contents) {
    const DWORD protection = contents == Contents::None ? PAGE_READONLY : PAGE_READWRITE;
    mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protection, 0, kMappingSize, name));
    if (!mapping_) return;

    outcome_ = GetLastError() == ERROR_ALREADY_EXISTS ? Outcome::AlreadyRunning : Outcome::First;
    if (outcome_ == Outcome::First) return;
    if (const WindowSlot slot = MapWindowSlot(mapping_.get(), FILE_MAP_READ)) {
        firstCopysWindow_ = static_cast<HWND>(LongToHandle(*slot));
    }
    Release();
}

void SingleInstance::Publish(HWND window) const {
    if (const WindowSlot slot = MapWindowSlot(mapping_.get(), FILE_MAP_WRITE)) *slot = HandleToLong(window);
}

}  // namespace qarv::win
