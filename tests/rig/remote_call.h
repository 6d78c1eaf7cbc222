// What the rig and its hook in a tested program share for a call made on a window's own thread.
#pragma once

#include <cstdint>

namespace qarv::rig {

// Sent to the window with the request's address, which lies in the window's process.
inline constexpr char kRemoteCallMessage[] = "QARV rig remote call";
inline constexpr char kRemoteCallHook[] = "RemoteCallHook";
inline constexpr char kRemoteCallLibrary[] = "rig_call_hook.dll";

// The overhearing hook finds the rig's window by its class, and forwards to it each message, of the number that the
// window's title gives in decimal, that the hooked thread takes from its queue. The forwarded message's wParam holds
// the window that the message was for in bits 63-32 and its wParam in bits 31-0; its lParam is the message's.
inline constexpr char kOverhearHook[] = "OverhearHook";
inline constexpr char kOverhearerClass[] = "QARV rig overhearer";
inline constexpr char kOverheardMessage[] = "QARV rig overheard";

struct RemoteCallRequest {
    char function[64];  // A function of user32 or gdi32.
    std::uint64_t arguments[5];
    std::uint64_t result;
    std::uint32_t called;  // Set once the function has returned.
};

}  // namespace qarv::rig
