// Runs a logger tool's conversation on a worker thread beside its dialog. The worker starts once the dialog is
// there to hear it, reports only by posting message 1020, and asks its questions in boxes owned by the dialog.
// Closing the tool cancels the worker and waits for it, so the port is free, and no late code arrives, when the
// next tool starts.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "comms/core/state.h"
#include "comms/tools/tool_host.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace qarv::comms {

class ToolRunner {
public:
    // The link's own notices (such as the notepad read's progress) reach the dialog in front through inFront.
    ToolRunner(CommsState& state, std::atomic<HWND>* inFront) : state_(state), inFront_(inFront) {}
    ~ToolRunner() { Finish(); }
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;

    using Work = std::function<void(ToolHost&)>;

    // From the dialog's thread, once it exists. Any worker before is finished first. The configuration send's
    // prompts are owned by promptOwner when there is one, and by the dialog otherwise.
    void Start(HWND dialog, Work work, HWND promptOwner = nullptr);

    // The worker runs and has not yet ended.
    [[nodiscard]] bool Busy() const { return thread_.joinable() && !ended_; }

    // Cancels the worker, dismisses its questions and waits for it, handling the calling thread's messages
    // meanwhile. Codes that it posts from now on are dropped.
    void Finish();

private:
    class Host;

    CommsState& state_;
    std::atomic<HWND>* inFront_;
    std::thread thread_;
    std::atomic<bool> ended_ = true;
    std::atomic<bool> dropping_ = false;
    std::atomic<DWORD> workerId_ = 0;
};

// The base of every tool dialog: its animation, its runner, and message 1020 passed on to OnCode until the
// dialog closes.
class ToolDialog : public win::Dialog {
public:
    ToolDialog(int templateId, CommsState& state, std::atomic<HWND>* inFront);

protected:
    // Codes of the tool's worker; none arrives after the dialog began to close.
    virtual void OnCode(std::uint32_t code, std::int64_t detail) = 0;

    void CreateAnimation(int placeholder);
    void ShowWorking() const;
    void ShowFailure() const;
    void ShowSuccess() const;

    // Ends the dialog: the worker is finished and the animation closed first.
    void End(int result);

    ToolRunner& Runner() { return runner_; }

private:
    ToolRunner runner_;
    win::Animation animation_;
    bool closing_ = false;
};

}  // namespace qarv::comms
