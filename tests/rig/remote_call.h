// What the rig and its hook in a tested program share for a call made on a window's own thread.
#pragma once

#include <cstdint>

namespace qarv::rig {

// Sent to the window with the request's address, which lies in the window's process.
inline constexpr char kRemoteCallMessage[] = "QARV rig remote call";
inline constexpr char kRemoteCallHook[] = "RemoteCallHook";
inline constexpr char kRemoteCallLibrary[] = "rig_call_hook.dll";

struct RemoteCallRequest {
    char function[64];  // A function of user32 or gdi32.
    std::uint64_t arguments[5];
    std::uint64_t result;
    std::uint32_t called;  // Set once the function has returned.
};

}  // namespace qarv::rig
