#include "transfer/ui/select_id_dialog.h"

#include <optional>

#include "common/base/text.h"
#include "transfer/res/ids.h"
#include "win/module.h"

namespace qarv::transfer {
namespace {

constexpr int kLargestSiteId = 9999;

// Reads "%ld" as the id field does: blanks, a sign and digits; none when there is no number.
std::optional<long> ReadId(const std::string& text) {
    const std::optional<std::int64_t> number = LeadingInteger(text);
    if (!number) return std::nullopt;
    return static_cast<long>(*number);
}

}  // namespace

SelectIdDialog::SelectIdDialog(SiteList& sites, std::string fileName, std::string siteName, int& id)
    : Dialog(IDD_SELECT_ID), sites_(sites), fileName_(std::move(fileName)), siteName_(std::move(siteName)), id_(id) {
    OnEdit(IDC_CHOSEN_ID, [this] { LookUp(); });
}

void SelectIdDialog::OnInit() {
    SetDlgItemTextA(Handle(), IDC_FILE_NAME, fileName_.c_str());
    // A path longer than the box shows its end, where the file's own name is.
    const auto end = static_cast<WPARAM>(fileName_.size());
    SendDlgItemMessageA(Handle(), IDC_FILE_NAME, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendDlgItemMessageA(Handle(), IDC_FILE_NAME, EM_SCROLLCARET, 0, 0);
    SetDlgItemTextA(Handle(), IDC_PROPOSED_SITE, siteName_.c_str());
    const std::string id = fmt::format("{:04d}", id_);
    SetDlgItemTextA(Handle(), IDC_PROPOSED_ID, id.c_str());
    SetDlgItemTextA(Handle(), IDC_CHOSEN_ID, id.c_str());
    LookUp();
    FocusItem(IDC_CHOSEN_ID);  // What the user is here for; the id is selected, so typing replaces it.
}

void SelectIdDialog::OnOk() {
    LookUp();
    if (id_ < 1 || id_ > kLargestSiteId) {
        MessageBoxA(Handle(), win::LoadText(IDS_ID_RANGE).c_str(), win::LoadText(IDS_TITLE).c_str(),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    Close(IDOK);
}

void SelectIdDialog::LookUp() {
    const std::optional<long> id = ReadId(Item(IDC_CHOSEN_ID).Text());
    std::string shown;
    if (!id) {
        shown = "[" + win::LoadText(IDS_NOT_A_NUMBER) + "]";
    } else {
        id_ = static_cast<int>(*id);
        if (*id < 1 || *id > kLargestSiteId) {
            shown = "[" + win::LoadText(IDS_OUT_OF_RANGE) + "]";
        } else {
            const SiteList::Lookup found = sites_.Find(id_);
            shown = found.name ? *found.name : "[" + win::LoadText(IDS_NOT_IN_DATABASE) + "]";
        }
    }
    SetDlgItemTextA(Handle(), IDC_CHOSEN_SITE, shown.c_str());
}

}  // namespace qarv::transfer
