#include "comms/app/about_box.h"

#include "common/suite/help.h"
#include "comms/res/app_ids.h"

namespace qarv::comms {
namespace {

constexpr std::uint32_t kAboutHelp = 0x20067;

}  // namespace

AboutBox::AboutBox()
    : CBrindAboutDlg(
          {IDD_ABOUT, IDC_SUITE_VERSION, IDC_HANDLER_VERSION, IDC_LEGAL_NOTICE, suite::VersionCut::AtSecondSeparator}) {
    OnClick(IDC_ABOUT_OK, [this] { Close(IDOK); });
    OnHelp([this] { suite::ShowHelp(*this, suite::Program::CommsHandler, kAboutHelp); });
}

void AboutBox::Open(HWND owner) {
    if (Exists()) {
        BringToFront();
    } else {
        RunModal(owner);
    }
}

void AboutBox::OnInit() {
    CBrindAboutDlg::OnInit();
    BringToFront();
}

}  // namespace qarv::comms
