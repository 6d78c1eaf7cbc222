#include "datafiles/ui/requester_dialog.h"

#include "datafiles/res/resource.h"
#include "win/controls.h"
#include "win/gdi.h"

namespace qarv::datafiles {

RequesterDialog::RequesterDialog(RequesterList& list, std::string title)
    : Dialog(IDD_FILE_REQUESTER), list_(list), title_(std::move(title)) {
    OnClick(IDC_CHOOSE, [this] { OnOk(); });
    OnControl(IDC_FILES, LBN_DBLCLK, [this] { OnOk(); });
    OnClick(IDC_REQUESTER_CANCEL, [this] { OnCancel(); });

    OnClick(IDM_SORT_BY_ID, [this] { OnSort(SortKey::LoggerId); });
    OnClick(IDM_SORT_BY_SITE, [this] { OnSort(SortKey::Site); });
    OnClick(IDM_SORT_BY_CHANNEL, [this] { OnSort(SortKey::Measurand); });
    OnClick(IDM_SORT_BY_START, [this] { OnSort(SortKey::Start); });
    OnClick(IDM_SORT_BY_END, [this] { OnSort(SortKey::End); });
    OnClick(IDM_TEMPORARY_SITES, [this] { OnToggle(SiteKind::Temporary); });
    OnClick(IDM_PERMANENT_SITES, [this] { OnToggle(SiteKind::Permanent); });
}

void RequesterDialog::OnCreate() {
    constexpr int kTabStops[] = {19, 40, 167, 224, 262};
    if (!title_.empty()) SetText(title_);
    Item(IDC_FILES).Send(LB_SETTABSTOPS, std::size(kTabStops), kTabStops);
    ShowList();
}

void RequesterDialog::OnOk() {
    const auto line = Item<win::ListBox>(IDC_FILES).Selection();
    if (!line) return;
    chosenName_ = lines_.at(*line).fileName;
    Close(IDOK);
}

void RequesterDialog::OnSort(SortKey key) {
    const win::WaitCursor waiting;
    list_.SortBy(key);
    ShowList();
}

void RequesterDialog::OnToggle(SiteKind kind) {
    const win::WaitCursor waiting;
    list_.Toggle(kind);
    ShowList();
}

void RequesterDialog::ShowList() {
    const auto check = [this](int id, SiteKind kind) {
        CheckMenuItem(GetMenu(*this), id, list_.IsShown(kind) ? MF_CHECKED : MF_UNCHECKED);
    };
    check(IDM_TEMPORARY_SITES, SiteKind::Temporary);
    check(IDM_PERMANENT_SITES, SiteKind::Permanent);

    lines_ = list_.Lines();
    const auto files = Item<win::ListBox>(IDC_FILES);
    files.Clear();
    for (const RequesterLine& line : lines_) files.Add(line.text);
}

}  // namespace qarv::datafiles
