#include "tests/rig/overhearer.h"

#include "tests/rig/remote_call.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/wait.h"
#include "win/message_loop.h"

namespace qarv::rig {

void PrintTo(const Overheard& overheard, std::ostream* out) {
    *out << fmt::format("{} with {:#x} to {}", static_cast<unsigned>(overheard.command), overheard.parameter,
                        fmt::ptr(overheard.window));
}

Overhearer::Overhearer(HWND window, suite::Audience audience) : window_(window) {
    On(RegisterWindowMessageA(kOverheardMessage), [this](const win::Message& message) {
        const auto forwarded = static_cast<std::uint64_t>(message.wParam);
        heard_.push_back({static_cast<HWND>(ULongToHandle(static_cast<ULONG>(forwarded >> 32))),
                          static_cast<Command>(static_cast<std::uint32_t>(forwarded)),
                          static_cast<std::uint32_t>(message.lParam)});
    });
    if (!Create({kOverhearerClass}, {.title = std::to_string(suite::CommandMessage(audience))})) {
        Fail("Cannot create the overhearer's window.");
    }
    HMODULE library = nullptr;
    const HOOKPROC procedure = HookProcedure(kOverhearHook, library);
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, procedure, library, GetWindowThreadProcessId(window, nullptr));
    if (hook_ == nullptr) Fail(fmt::format("Cannot hook the thread of window {}.", fmt::ptr(window)));
}

Overhearer::~Overhearer() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
}

std::size_t Overhearer::Count(Command command) {
    return static_cast<std::size_t>(std::ranges::count_if(
        All(), [&](const Overheard& heard) { return heard.window == window_ && heard.command == command; }));
}

std::uint32_t Overhearer::WaitFor(Command command) {
    const std::size_t index = awaited_[command]++;
    if (!HappensWithin(kPatience, [&] { return Count(command) > index; })) {
        Fail(fmt::format("Command {} did not come to window {}. Heard: {}", static_cast<unsigned>(command),
                         fmt::ptr(window_), testing::PrintToString(heard_)));
    }
    std::size_t seen = 0;
    for (const Overheard& heard : heard_) {
        if (heard.window == window_ && heard.command == command && seen++ == index) return heard.parameter;
    }
    return 0;
}

const std::vector<Overheard>& Overhearer::All() {
    win::RunWaitingMessages();
    return heard_;
}

void Overhearer::Forget() {
    win::RunWaitingMessages();
    heard_.clear();
    awaited_.clear();
}

}  // namespace qarv::rig
