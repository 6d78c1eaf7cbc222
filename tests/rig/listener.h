// A hidden top-level window that records the commands sent or broadcast to it, as another program would get them.
#pragma once

#include <ostream>
#include <vector>

#include "common/suite/command_message.h"
#include "win/window.h"

namespace qarv::rig {

struct Heard {
    Command command;
    std::uint32_t parameter;

    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out);

class Listener : public win::Window {
public:
    explicit Listener(suite::Audience audience = suite::Audience::Suite);

    // The parameter of a job request or a ping whose answers are to come here.
    [[nodiscard]] std::uint32_t AsRequester(std::uint16_t logger = 0) const;

    // Waits for the command and returns its parameter. Each time it comes satisfies one wait.
    std::uint32_t WaitFor(Command command);

    // All that has come, in order.
    [[nodiscard]] const std::vector<Heard>& All();
    [[nodiscard]] std::vector<std::uint32_t> ParametersOf(Command command);
    [[nodiscard]] std::size_t Count(Command command) { return ParametersOf(command).size(); }
    void Forget();

private:
    std::vector<Heard> heard_;
    std::map<Command, std::size_t> awaited_;
};

}  // namespace qarv::rig
