// Hears the commands that reach another program's window, as that window's thread takes them from its queue.
#pragma once

#include <vector>

#include "tests/rig/listener.h"
#include "win/window.h"

namespace qarv::rig {

struct Overheard {
    HWND window;
    Command command;
    std::uint32_t parameter;

    bool operator==(const Overheard&) const = default;
};

void PrintTo(const Overheard& overheard, std::ostream* out);

// Only one at a time: the hook in the program finds it by its class.
class Overhearer : public win::Window {
public:
    // Hooks the thread of the window, which may be in any program.
    explicit Overhearer(HWND window, suite::Audience audience = suite::Audience::Suite);
    ~Overhearer() override;

    // Waits for the command to come to the window and returns its parameter. Each time it comes satisfies one wait.
    std::uint32_t WaitFor(Command command);

    // How often the command has come to the window.
    [[nodiscard]] std::size_t Count(Command command);

    // All that has come to any window of that thread, in order.
    [[nodiscard]] const std::vector<Overheard>& All();
    void Forget();

private:
    HWND window_;
    HHOOK hook_ = nullptr;
    std::vector<Overheard> heard_;
    std::map<Command, std::size_t> awaited_;
};

}  // namespace qarv::rig
