#include "comms/app/gsm_dialogs.h"

#include "comms/res/gsm_tools_ids.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr int kLinesInView = 10;

TextSource LoadedTexts() {
    return [](int id) { return win::LoadText(id); };
}

}  // namespace

OmbrelDiagnosticsDialog::OmbrelDiagnosticsDialog(ToolContext& context)
    : ToolDialog(IDD_OMBREL_DIAGNOSTICS, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDC_DIAG_EXIT, [this] { Exit(); });
    OnClick(IDC_DIAG_DETAILS, [this] {
        watching_ = false;
        StartAction([this](ToolHost& host) {
            ReadOmbrelDetails(context_.link, host, context_.features, LoadedTexts(), text_);
        });
    });
    OnClick(IDC_DIAG_WATCH, [this] { StartWatch(WatchRequest::None); });
    OnClick(IDC_DIAG_GET_MESSAGES, [this] { StartWatch(WatchRequest::DataGather); });
    OnClick(IDC_DIAG_SEND_DATA, [this] { StartWatch(WatchRequest::SendData); });
}

void OmbrelDiagnosticsDialog::OnCreate() {
    CreateAnimation(IDC_DIAG_ANIMATION);
    // Nothing runs until the user chooses.
    ShowSuccess();
    Item(IDC_DIAG_EXIT).SetText(win::LoadText(IDS_DIAG_EXIT));
    Item(IDC_DIAG_STATUS).SetText("");
    EnableActions(true);
}

void OmbrelDiagnosticsDialog::StartWatch(WatchRequest request) {
    watching_ = true;
    StartAction([this, request](ToolHost& host) {
        WatchOmbrelTalk(context_.link, host, request, context_.features, LoadedTexts(), text_);
    });
}

void OmbrelDiagnosticsDialog::StartAction(ToolRunner::Work work) {
    ShowWorking();
    text_.Clear();
    Item(IDC_DIAG_TEXT).SetText("");
    EnableActions(false);
    Runner().Start(*this, std::move(work));
}

void OmbrelDiagnosticsDialog::EnableActions(bool enabled) const {
    EnableItems({IDC_DIAG_GET_MESSAGES, IDC_DIAG_SEND_DATA, IDC_DIAG_DETAILS, IDC_DIAG_WATCH}, enabled);
}

void OmbrelDiagnosticsDialog::ShowText() const {
    const auto edit = Item(IDC_DIAG_TEXT);
    edit.SetText(text_.Text());
    if (!watching_) return;
    // The commentary keeps its latest lines in view.
    const auto lines = static_cast<int>(edit.Send(EM_GETLINECOUNT));
    if (lines > kLinesInView) edit.Send(EM_LINESCROLL, 0, lines - kLinesInView);
}

void OmbrelDiagnosticsDialog::Ended(int status, bool succeeded) {
    Item(IDC_DIAG_STATUS).SetText(win::LoadText(status));
    EnableActions(true);
    Item(IDC_DIAG_EXIT).SetText(win::LoadText(IDS_DIAG_EXIT));
    succeeded ? ShowSuccess() : ShowFailure();
}

void OmbrelDiagnosticsDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace diagnostics_code;
    switch (code) {
        case kStarted:
            Item(IDC_DIAG_STATUS).SetText(win::LoadText(IDS_DIAG_READING));
            Item(IDC_DIAG_EXIT).SetText(win::LoadText(IDS_DIAG_CANCEL));
            break;
        case kFailed: Ended(IDS_DIAG_FAILED, false); break;
        case kNotOmbrel: Ended(IDS_DIAG_NOT_OMBREL, false); break;
        case kFinished: Ended(IDS_DIAG_FINISHED, true); break;
        case kTextChanged: ShowText(); break;
        case kWatchCycle:
            Item(IDC_DIAG_STATUS)
                .SetText(win::LoadText(IDS_DIAG_DOING_COMMS) + " " +
                         ProgressBarText(static_cast<std::uint32_t>(detail)));
            break;
        default: break;
    }
}

void OmbrelDiagnosticsDialog::Exit() {
    if (Runner().Busy()) {
        // Asked over the setup menu that opened the diagnostics.
        const HWND menu = GetWindow(*this, GW_OWNER);
        const int answer = win::ShowMessage(menu != nullptr ? menu : Handle(), win::LoadText(IDS_DIAG_CANCEL_QUESTION),
                                            win::LoadText(IDS_DIAG_EXIT_CAPTION), MB_YESNO | MB_ICONEXCLAMATION);
        if (answer != IDYES) return;
    }
    // The worker is told to stop and waited for while this thread goes on handling its messages.
    End(IDOK);
}

}  // namespace qarv::comms
