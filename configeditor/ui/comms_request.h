// A job for the comms handler: a hidden window posts the request and waits for the answers, while the program's other
// windows go on working.
#pragma once

#include <cstdint>
#include <string>

#include "win/window_ref.h"

namespace qarv::config {

class CommsRequests {
public:
    // True only when the comms handler reported the job done. The owner is disabled meanwhile.
    [[nodiscard]] bool Send(std::uint16_t job, const std::string& title, HWND owner);

    // The window of the request under way, to which the frame passes answers on.
    [[nodiscard]] win::WindowRef Current() const { return current_; }

    [[nodiscard]] std::uint16_t LoggerId() const { return loggerId_; }
    void SetLoggerId(std::uint16_t id) { loggerId_ = id; }

private:
    win::WindowRef current_;
    std::uint16_t loggerId_ = 0;
};

}  // namespace qarv::config
