#include "configeditor/ui/comms_request.h"

#include <chrono>

#include "common/suite/command_message.h"
#include "win/message_loop.h"
#include "win/window.h"

namespace qarv::config {
namespace {

using namespace std::chrono_literals;

constexpr int kTimer = 1000;
// The comms handler gets a moment to see the window before the request names it.
constexpr auto kDelayBeforeRequest = 1000ms;
// Once it has begun, a job is never timed out: a logger may take long to answer.
constexpr auto kTimeToBegin = 60000ms;

enum class Phase { Waiting, Sent, Answered };

class RequestWindow final : public win::Window {
public:
    RequestWindow(std::uint16_t job, std::uint16_t& loggerId) : job_(job), loggerId_(loggerId) {
        OnTimer(kTimer, [this] { Tick(); });
        const auto answer = [this](Command command, std::function<void(std::uint32_t)> handler) {
            suite::OnCommand(*this, command, std::move(handler));
        };
        // A job that has begun is answered with 1: the window goes on waiting for its end.
        On(suite::CommandMessage(), [this](const win::Message& message) -> win::Reply {
            const auto code = static_cast<Command>(message.wParam);
            if (code != Command::JobContacting && code != Command::JobTalking) return win::kUnhandled;
            Begun();
            return 1;
        });
        answer(Command::JobDone, [this](std::uint32_t parameter) {
            loggerId_ = static_cast<std::uint16_t>(parameter);
            Finish(true);
        });
        answer(Command::JobFailed, [this](std::uint32_t) { Finish(false); });
        suite::OnShutdown(*this, [this] { Finish(false); });
    }

    [[nodiscard]] bool Open(const std::string& title, HWND owner) {
        if (!Create({.name = "TunebenchHiddenCommsWindow",
                     .style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_SAVEBITS,
                     .background = COLOR_BTNFACE},
                    {.style = WS_OVERLAPPED, .bounds = RECT{0, 0, 610, 440}, .parent = owner}))
            return false;
        SetText(title);
        StartTimer(kTimer, kDelayBeforeRequest);
        return true;
    }

    [[nodiscard]] bool Ended() const { return phase_ == Phase::Answered; }
    [[nodiscard]] bool Succeeded() const { return succeeded_; }

private:
    void Tick() {
        StopTimer(kTimer);
        if (phase_ == Phase::Waiting) {
            phase_ = Phase::Sent;
            const CommsRequestParam request{suite::RequesterBits(handle_), loggerId_};
            suite::BroadcastCommand(static_cast<Command>(job_), request.Pack());
            StartTimer(kTimer, kTimeToBegin);
        } else if (phase_ == Phase::Sent && !begun_) {
            Finish(false);
        }
    }

    // From now on the window waits for the end as long as it takes.
    void Begun() {
        StopTimer(kTimer);
        begun_ = true;
    }

    void Finish(bool succeeded) {
        StopTimer(kTimer);
        succeeded_ = succeeded;
        phase_ = Phase::Answered;
        Destroy();
    }

    std::uint16_t job_;
    std::uint16_t& loggerId_;
    Phase phase_ = Phase::Waiting;
    bool succeeded_ = false;
    bool begun_ = false;
};

}  // namespace

bool CommsRequests::Send(std::uint16_t job, const std::string& title, HWND owner) {
    const win::WindowRef ownerWindow(owner);
    if (owner != nullptr) ownerWindow.Enable(false);
    RequestWindow window(job, loggerId_);
    bool succeeded = false;
    if (window.Open(title, owner)) {
        current_ = window;
        // A quit message ends the wait and goes on to the program's own loop.
        win::RunMessagesUntil([&] { return window.Ended(); });
        succeeded = window.Succeeded();
    }
    if (owner != nullptr) {
        ownerWindow.Enable(true);
        ownerWindow.Focus();
    }
    return succeeded;
}

}  // namespace qarv::config
