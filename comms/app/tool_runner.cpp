#include "comms/app/tool_runner.h"

#include "comms/app/animation.h"
#include "comms/app/search_dialog.h"
#include "comms/app/tool_dialogs.h"
#include "comms/res/tools_ids.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr int kToolClip = 16;  // Frames 0-9 loop; 10 is failure, 11 success.
constexpr int kFailureFrame = 10;
constexpr int kSuccessFrame = 11;
constexpr DWORD kPumpSlice = 10;  // Milliseconds between looks at the worker while it ends.
constexpr int kFrontTimer = 41;
constexpr auto kFrontAgain = std::chrono::milliseconds(500);

struct QuestionText {
    int text;
    int caption;
};

QuestionText TextOf(ToolQuestion question) {
    switch (question) {
        case ToolQuestion::StopLogging: return {IDS_STOP_QUESTION, IDS_START_STOP_CAPTION};
        case ToolQuestion::StartLogging: return {IDS_START_QUESTION, IDS_START_STOP_CAPTION};
        case ToolQuestion::ResetSure: return {IDS_RESET_SURE, IDS_RESET_CAPTION};
        case ToolQuestion::StopLoggerForConfig:
        case ToolQuestion::LoseData:
        case ToolQuestion::ResetAfterConfig: break;
    }
    return {IDS_UNKNOWN_ERROR, IDS_RESET_CAPTION};
}

BOOL CALLBACK Dismiss(HWND window, LPARAM /*unused*/) {
    // A question's No, or its window closed.
    PostMessageA(window, WM_COMMAND, IDNO, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

class ToolRunner::Host final : public ToolHost {
public:
    Host(HWND dialog, HWND promptOwner, CommsState& state, const std::atomic<bool>& dropping)
        : dialog_(dialog),
          promptOwner_(promptOwner != nullptr ? promptOwner : dialog),
          state_(state),
          dropping_(dropping) {}

    void Post(std::uint32_t code, std::int64_t detail) override {
        if (!dropping_) PostMessageA(dialog_, kNotifyMessage, code, static_cast<LPARAM>(detail));
    }

    bool Ask(ToolQuestion question) override {
        if (state_.cancelRequested) return false;
        if (question == ToolQuestion::StopLoggerForConfig || question == ToolQuestion::LoseData ||
            question == ToolQuestion::ResetAfterConfig) {
            return AskConfigChoice(promptOwner_, question);
        }
        const QuestionText text = TextOf(question);
        return win::ShowMessage(dialog_, win::LoadText(text.text), win::LoadText(text.caption),
                                MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }

    std::uint16_t AskResetId(std::uint16_t current) override {
        if (state_.cancelRequested) return 0;
        return ResetIdDialog::Ask(dialog_, current);
    }

private:
    HWND dialog_;
    HWND promptOwner_;
    CommsState& state_;
    const std::atomic<bool>& dropping_;
};

void ToolRunner::Start(HWND dialog, Work work, HWND promptOwner) {
    Finish();
    state_.cancelRequested = false;
    state_.requests.Reset(0);
    state_.replies.Clear();
    dropping_ = false;
    ended_ = false;
    if (inFront_ != nullptr) *inFront_ = dialog;
    thread_ = std::thread([this, dialog, promptOwner, work = std::move(work)] {
        workerId_ = GetCurrentThreadId();
        win::Guarded([&] {
            Host host(dialog, promptOwner, state_, dropping_);
            work(host);
        });
        ended_ = true;
    });
}

void ToolRunner::Finish() {
    if (!thread_.joinable()) return;
    dropping_ = true;
    if (inFront_ != nullptr) *inFront_ = nullptr;
    state_.cancelRequested = true;
    while (!ended_) {
        if (const DWORD worker = workerId_) EnumThreadWindows(worker, Dismiss, 0);
        win::RunWaitingMessages({.dialogKeys = false});
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
    thread_.join();
    workerId_ = 0;
    state_.cancelRequested = false;
}

ToolDialog::ToolDialog(int templateId, CommsState& state, std::atomic<HWND>* inFront)
    : Dialog(templateId), runner_(state, inFront) {
    On(kNotifyMessage, [this](const win::Message& message) {
        if (!closing_) OnCode(static_cast<std::uint32_t>(message.wParam), static_cast<std::int64_t>(message.lParam));
    });
    On(WM_CLOSE, [this] { End(IDCANCEL); });
    // Once more a moment after opening, in case the program that asked for the setup took the foreground back.
    OnTimer(kFrontTimer, [this] {
        StopTimer(kFrontTimer);
        BringToFront();
    });
}

void ToolDialog::CreateAnimation(int placeholder) {
    SetIcon(IDI_TOOL);
    BringToFront();
    StartTimer(kFrontTimer, kFrontAgain);
    animation_ = CreateAnimationControl(*this, placeholder, IDA_TOOL);
    ShowWorking();
}

void ToolDialog::ShowWorking() const {
    SetAnimationState(animation_, AnimationAction::LoopStart, kToolClip);
}

void ToolDialog::ShowFailure() const {
    SetAnimationState(animation_, AnimationAction::ShowFrame, kToolClip, kFailureFrame);
}

void ToolDialog::ShowSuccess() const {
    SetAnimationState(animation_, AnimationAction::ShowFrame, kToolClip, kSuccessFrame);
}

void ToolDialog::End(int result) {
    if (closing_) return;
    closing_ = true;
    runner_.Finish();
    SetAnimationState(animation_, AnimationAction::Close, kToolClip);
    Close(result);
}

}  // namespace qarv::comms
