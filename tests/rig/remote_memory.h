// Memory in another window's process, for what the system does not carry across: the pointers of control messages, and
// under Wine, menus.
#pragma once

#include <array>
#include <string>

#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::rig {

// A procedure of the rig's hook library, which a tested program loads to run it.
HOOKPROC HookProcedure(const char* name, HMODULE& library);

// Room for one structure and one text.
class RemoteMemory : win::Pinned {
public:
    explicit RemoteMemory(HWND window);
    ~RemoteMemory();

    static constexpr int kTextSize = 2048;

    template <typename Structure>
    void* Put(const Structure& structure) const {
        WriteProcessMemory(process_.get(), block_, &structure, sizeof structure, nullptr);
        return block_;
    }

    template <typename Structure>
    [[nodiscard]] Structure Get() const {
        Structure structure{};
        ReadProcessMemory(process_.get(), block_, &structure, sizeof structure, nullptr);
        return structure;
    }

    // Calls a function of user32 or gdi32 on the window's own thread, with up to five arguments. The result has 32
    // bits.
    DWORD Call(const char* function, const std::array<win::Param, 5>& arguments) const;

    [[nodiscard]] char* TextAddress() const { return block_ + kStructureSize; }
    [[nodiscard]] std::string Text() const;

private:
    static constexpr int kStructureSize = 512;

    [[nodiscard]] void* RequestAddress() const { return block_ + kStructureSize + kTextSize; }

    HWND window_;
    DWORD thread_ = 0;
    win::OwnedHandle process_;
    char* block_;
    mutable HHOOK hook_ = nullptr;
};

}  // namespace qarv::rig
