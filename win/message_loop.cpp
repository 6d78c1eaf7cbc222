#include "win/message_loop.h"

namespace qarv::win {
namespace {

bool IsForDialog(MSG& message) {
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const bool isDialog = root != nullptr && MAKEINTATOM(GetClassLongPtrA(root, GCW_ATOM)) == WC_DIALOG;
    return isDialog && IsDialogMessageA(root, &message);
}

void Deliver(MSG& message, const LoopHooks& hooks) {
    if ((hooks.filter && hooks.filter(message)) || (hooks.dialogKeys && IsForDialog(message))) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// Handles one message, waiting for it if need be. False leaves WM_QUIT in the message.
bool RunOne(MSG& message, const LoopHooks& hooks) {
    if (hooks.idle && !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) hooks.idle();
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) return false;
    Deliver(message, hooks);
    return true;
}

bool PassQuitOn(const MSG& quit) {
    PostQuitMessage(static_cast<int>(quit.wParam));
    return false;
}

}  // namespace

int RunMessageLoop(const LoopHooks& hooks) {
    MSG message{};
    while (RunOne(message, hooks)) continue;
    return static_cast<int>(message.wParam);
}

bool RunMessagesUntil(const std::function<bool()>& done, const LoopHooks& hooks) {
    for (MSG message{}; !done();) {
        if (!RunOne(message, hooks)) return PassQuitOn(message);
    }
    return true;
}

bool RunWaitingMessages(const LoopHooks& hooks) {
    for (MSG message{}; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        if (message.message == WM_QUIT) return PassQuitOn(message);
        Deliver(message, hooks);
    }
    return true;
}

}  // namespace qarv::win
