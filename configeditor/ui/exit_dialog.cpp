#include "configeditor/ui/exit_dialog.h"

#include "configeditor/res/ids.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::config {

ExitDialog::ExitDialog(bool startStop, bool vsk, bool modified,
                       std::function<bool(const ExitChoices&, HWND owner)> send)
    : Dialog(IDD_EXIT), startStop_(startStop), vsk_(vsk), modified_(modified), send_(std::move(send)) {
    OnClick(IDC_STOP_LOGGING, [this] {
        if (Checked(IDC_STOP_LOGGING)) Check(IDC_DOWNLOAD_DATA);
    });
    OnClick(IDC_SET_CLOCK, [this] { SetClockClicked(); });
    OnClick(IDC_START_LOGGING, [this] { StartLoggingClicked(); });
    OnClick(IDC_EXIT_CANCEL, [this] { Close(IDCANCEL); });
}

void ExitDialog::OnInit() {
    if (modified_) Check(IDC_WRITE_CHANGES);
    if (startStop_) SetText(win::LoadText(IDS_START_STOP));
    if (vsk_) {
        Item(IDC_STOP_LOGGING).SetText(win::LoadText(IDS_VSK_STOP));
        Item(IDC_START_LOGGING).SetText(win::LoadText(IDS_VSK_START));
    }
    Item(IDC_WRITE_INBOUND).Enable(false);
}

bool ExitDialog::Checked(int id) const {
    return Item<win::Button>(id).IsChecked();
}

void ExitDialog::Check(int id) const {
    Item<win::Button>(id).SetChecked(true);
}

// Setting the clock or starting the logger stops it first, and what it holds is downloaded before it is cleared.
void ExitDialog::SetClockClicked() {
    if (Checked(IDC_SET_CLOCK)) {
        Check(IDC_STOP_LOGGING);
        Check(IDC_DOWNLOAD_DATA);
        EnableItems({IDC_STOP_LOGGING}, false);
    } else if (!Checked(IDC_START_LOGGING)) {
        EnableItems({IDC_STOP_LOGGING}, true);
    }
}

void ExitDialog::StartLoggingClicked() {
    if (Checked(IDC_START_LOGGING)) {
        Check(IDC_STOP_LOGGING);
        Check(IDC_DOWNLOAD_DATA);
        Check(IDC_SET_CLOCK);
        EnableItems({IDC_STOP_LOGGING}, false);
    } else if (!Checked(IDC_SET_CLOCK)) {
        EnableItems({IDC_STOP_LOGGING}, true);
    }
}

void ExitDialog::OnOk() {
    const ExitChoices choices{.downloadData = Checked(IDC_DOWNLOAD_DATA),
                              .stopAndClear = Checked(IDC_STOP_LOGGING),
                              .writeChanges = Checked(IDC_WRITE_CHANGES),
                              .setClock = Checked(IDC_SET_CLOCK),
                              .startLogging = Checked(IDC_START_LOGGING)};
    // The dialog is disabled while the job runs, so that OK cannot send it twice.
    if (send_(choices, Handle())) Close(IDOK);
}

}  // namespace qarv::config
