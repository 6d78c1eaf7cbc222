#include "comms/app/search_dialog.h"

#include "comms/app/animation.h"
#include "comms/res/jobs_ids.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr int kBarTimer = 1;
constexpr int kSearchClip = 15;
constexpr DWORD kBarFills = 30000;  // Milliseconds.

}  // namespace

SearchDialog::SearchDialog(std::atomic<HWND>& handle) : Dialog(IDD_SEARCH), handle_(handle) {
    OnTimer(kBarTimer, [this] { ShowBar(); });
    On(kNotifyMessage, [this](const win::Message& message) {
        if (message.lParam == kSearchingAllPorts) {
            Item(IDC_SEARCH_TEXT).SetText(win::LoadText(IDS_SEARCH_ALL));
            startTick_ = GetTickCount();
        } else {
            ReportNoLogger();
        }
    });
    On(WM_CLOSE, [this] { End(IDCANCEL); });
    On(WM_DESTROY, [this] {
        handle_ = nullptr;
        return win::kUnhandled;
    });
}

void SearchDialog::OnCreate() {
    handle_ = Handle();
    startTick_ = GetTickCount();
    CenterInWorkArea();
    MakeTopmost();
    animation_ = CreateAnimationControl(*this, IDC_SEARCH_ANIMATION, IDA_SEARCH);
    SetAnimationState(animation_, AnimationAction::LoopStart, kSearchClip);
    StartTimer(kBarTimer, std::chrono::milliseconds(1000));
    Item<win::ProgressBar>(IDC_SEARCH_BAR).SetPosition(0);
    Item(IDC_SEARCH_TEXT).SetText(win::LoadText(IDS_SEARCH_DEFAULT));
}

// The user cannot stop a search; Escape does nothing.
void SearchDialog::OnCancel() {}

void SearchDialog::ShowBar() const {
    const DWORD elapsed = GetTickCount() - startTick_;
    Item<win::ProgressBar>(IDC_SEARCH_BAR)
        .SetPosition(static_cast<int>(std::min<DWORD>(100, elapsed * 100 / kBarFills)));
}

void SearchDialog::ReportNoLogger() {
    StopTimer(kBarTimer);
    Item<win::ProgressBar>(IDC_SEARCH_BAR).SetPosition(100);
    const std::string noLogger = win::LoadText(IDS_NO_LOGGER);
    Item(IDC_SEARCH_TEXT).SetText(noLogger);
    SetAnimationState(animation_, AnimationAction::ShowB, kSearchClip);
    win::ShowMessage(*this, noLogger, win::LoadText(IDS_SEARCH_CAPTION), MB_OK | MB_ICONSTOP);
    End(IDOK);
}

void SearchDialog::End(int result) {
    SetAnimationState(animation_, AnimationAction::Close, kSearchClip);
    StopTimer(kBarTimer);
    Close(result);
}

}  // namespace qarv::comms
