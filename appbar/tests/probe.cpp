// A program for the bar to start. Its title shows its arguments, and it ends with the suite.
#include "common/suite/command_message.h"
#include "win/message_loop.h"
#include "win/window.h"

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    using namespace qarv;
    win::Window hidden;
    win::Window shown;
    if (!shown.Create({"Probe"},
                      {.title = fmt::format("Probe [{}]", lpCmdLine), .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE}) ||
        !hidden.Create({"HiddenProbe"}, {.extendedStyle = WS_EX_TOPMOST})) {
        return 1;
    }
    suite::OnShutdown(hidden, [] { PostQuitMessage(0); });
    return win::RunMessageLoop();
}
