// The registered window messages that carry commands between programs.
#pragma once

#include "common/formats/commands.h"
#include "win/message_target.h"

namespace qarv::suite {

// The suite's own message, and that of the sibling product, which uses the same codes.
enum class Audience { Suite, Sibling };

[[nodiscard]] UINT CommandMessage(Audience audience = Audience::Suite);

// Every parameter fits 32 bits; a window goes as PackWindow makes it.
bool PostCommand(HWND window, Command command, std::uint32_t parameter = 0, Audience audience = Audience::Suite);
bool BroadcastCommand(Command command, std::uint32_t parameter = 0, Audience audience = Audience::Suite);

// Only top-level windows get broadcasts.
void OnCommand(win::MessageTarget& window, Command command, std::function<void(std::uint32_t parameter)> handler,
               Audience audience = Audience::Suite);
void OnShutdown(win::MessageTarget& window, std::function<void()> handler);

[[nodiscard]] std::uint32_t PackWindow(HWND window);
[[nodiscard]] win::WindowRef UnpackWindow(std::uint32_t packed);

// A job request has room for only 16 bits of its window. The whole handle is that of the top-level window with them.
[[nodiscard]] std::uint16_t RequesterBits(HWND window);
[[nodiscard]] win::WindowRef FindRequester(std::uint16_t bits);

}  // namespace qarv::suite
