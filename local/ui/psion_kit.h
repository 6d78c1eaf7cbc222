// The handheld maker's link kit on this PC, which holds the serial port while its connection manager runs.
#pragma once

#include <optional>
#include <string>

namespace qarv::local {

// The command that ends the kit's connection manager: its folder, "consvmen /close". None without the kit.
[[nodiscard]] std::optional<std::string> CloseServerCommand();

// Runs that command and waits until it has ended, so that the serial port is free. Without the kit, nothing happens.
void ClosePsiWinServer();

}  // namespace qarv::local
