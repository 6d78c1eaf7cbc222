#include "tests/rig/listener.h"

#include "tests/rig/wait.h"
#include "win/message_loop.h"

namespace qarv::rig {

void PrintTo(const Heard& heard, std::ostream* out) {
    *out << fmt::format("{} with {:#x}", static_cast<unsigned>(heard.command), heard.parameter);
}

Listener::Listener(suite::Audience audience) {
    On(suite::CommandMessage(audience), [this](const win::Message& message) {
        heard_.push_back({static_cast<Command>(message.wParam), static_cast<std::uint32_t>(message.lParam)});
    });
    if (!Create({"Listener"}, {.title = "Listener"})) Fail("Cannot create the listener's window.");
}

std::uint32_t Listener::AsRequester(std::uint16_t logger) const {
    return CommsRequestParam{suite::RequesterBits(Handle()), logger}.Pack();
}

std::uint32_t Listener::WaitFor(Command command) {
    const std::size_t index = awaited_[command]++;
    if (!HappensWithin(kPatience, [&] { return Count(command) > index; })) {
        Fail(fmt::format("Command {} did not come. Heard: {}", static_cast<unsigned>(command),
                         testing::PrintToString(heard_)));
    }
    return ParametersOf(command)[index];
}

const std::vector<Heard>& Listener::All() {
    win::RunWaitingMessages();
    return heard_;
}

std::vector<std::uint32_t> Listener::ParametersOf(Command command) {
    std::vector<std::uint32_t> parameters;
    for (const Heard& heard : All()) {
        if (heard.command == command) parameters.push_back(heard.parameter);
    }
    return parameters;
}

void Listener::Forget() {
    win::RunWaitingMessages();
    heard_.clear();
    awaited_.clear();
}

}  // namespace qarv::rig
