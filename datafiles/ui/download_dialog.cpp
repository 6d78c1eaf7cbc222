#include "datafiles/ui/download_dialog.h"

#include <utility>

#include "datafiles/res/resource.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/process.h"

namespace qarv::datafiles {

DownloadDialog::DownloadDialog(std::uint16_t loggerId, std::string caption)
    : Dialog(IDD_COMMSREQUEST), loggerId_(loggerId), caption_(std::move(caption)) {
    const auto onReply = [this](Command reply, Action action) {
        suite::OnCommand(
            *this, reply, [action = std::move(action)](std::uint32_t) { action(); }, suite::Audience::Sibling);
    };
    onReply(Command::JobContacting, [this] { ShowState(IDS_CONTACTING); });
    onReply(Command::JobTalking, [this] { ShowState(IDS_TALKING); });
    onReply(Command::JobDone, [this] { Close(IDOK); });
    onReply(Command::JobFailed, [this] { OnFailed(); });
    OnClick(IDC_WAIT_CANCEL, [this] { OnCancel(); });
}

void DownloadDialog::OnInit() {
    SetText(caption_);
    Item(IDC_WAIT_TEXT).SetText(win::LoadText(IDS_WAITING_FOR_DATA));
    Request(SiteRequest::Download);
    ShowState(IDS_WAITING_ON_QUEUE);
}

void DownloadDialog::OnCancel() {
    Request(SiteRequest::Cancel);
    Close(IDCANCEL);
}

void DownloadDialog::OnFailed() {
    if (std::exchange(hasFailed_, true)) return;  // Replies keep coming while the question is open.
    if (win::ShowMessage(*this, win::LoadText(IDS_VIEW_COMMS_LOG), caption_, MB_ICONQUESTION | MB_YESNO) == IDYES) {
        // The log's viewer is not part of the suite, and may well be absent.
        const std::string folder = win::ModuleFolder();
        if (!folder.empty()) win::StartProgram(folder + "QUORRIN.EXE", "COMMS.LOG");
    }
    Close(IDCANCEL);
}

void DownloadDialog::Request(SiteRequest request) const {
    PostSiteRequest(request, suite::RequesterBits(*this), loggerId_);
}

void DownloadDialog::ShowState(int textId) const {
    Item(IDC_WAIT_STATE).SetText(win::LoadText(textId));
}

}  // namespace qarv::datafiles
