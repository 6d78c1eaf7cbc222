#include "common/suite/command_message.h"

namespace qarv::suite {

UINT CommandMessage(Audience audience) {
    return RegisterWindowMessageA(audience == Audience::Suite ? "QARVLITE_SYSWIDEMSG" : "QARV_SYSWIDEMSG");
}

bool PostCommand(HWND window, Command command, std::uint32_t parameter, Audience audience) {
    return win::WindowRef(window).Post(CommandMessage(audience), command, parameter);
}

bool BroadcastCommand(Command command, std::uint32_t parameter, Audience audience) {
    return PostCommand(HWND_BROADCAST, command, parameter, audience);
}

void OnCommand(win::MessageTarget& window, Command command, std::function<void(std::uint32_t)> handler,
               Audience audience) {
    window.On(CommandMessage(audience), [command, handler = std::move(handler)](const win::Message& message) {
        if (message.wParam != static_cast<WPARAM>(command)) return win::kUnhandled;
        handler(static_cast<std::uint32_t>(message.lParam));
        return win::Reply(0);
    });
}

void OnShutdown(win::MessageTarget& window, std::function<void()> handler) {
    OnCommand(window, Command::Shutdown, [handler = std::move(handler)](std::uint32_t) { handler(); });
}

std::uint32_t PackWindow(HWND window) {
    return static_cast<std::uint32_t>(HandleToLong(window));
}

win::WindowRef UnpackWindow(std::uint32_t packed) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(packed)));
}

std::uint16_t RequesterBits(HWND window) {
    return LOWORD(PackWindow(window));
}

win::WindowRef FindRequester(std::uint16_t bits) {
    if (bits == 0) return {};
    for (const win::WindowRef window : win::TopLevelWindows()) {
        if (RequesterBits(window) == bits) return window;
    }
    return {};
}

}  // namespace qarv::suite
