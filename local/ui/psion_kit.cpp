#include "local/ui/psion_kit.h"

#include "win/process.h"
#include "win/registry.h"

namespace qarv::local {

std::optional<std::string> CloseServerCommand() {
    // The kit is a 32-bit program: its key is where 32-bit programs see it.
    const auto key = win::RegistryKey::Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Psion\\Prc32\\Client", KEY_WOW64_32KEY);
    const auto server = key.ReadText("LocalServer");
    if (!server) return std::nullopt;
    const auto slash = server->rfind('\\');
    if (slash == std::string::npos) return std::nullopt;
    // Only the program is quoted: its argument follows as the kit expects it.
    return "\"" + server->substr(0, slash + 1) + "consvmen\" /close";
}

void ClosePsiWinServer() {
    const auto command = CloseServerCommand();
    if (!command) return;
    if (const auto process = win::StartCommandLine(*command)) process->Wait(std::chrono::milliseconds(INFINITE));
}

}  // namespace qarv::local
