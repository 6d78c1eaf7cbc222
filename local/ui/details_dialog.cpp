#include "local/ui/details_dialog.h"

#include "common/suite/settings.h"
#include "local/core/detail_lines.h"
#include "local/core/texts.h"
#include "local/res/ids.h"
#include "win/disk.h"
#include "win/list_view.h"
#include "win/module.h"
#include "win/process.h"
#include "win/screen.h"

namespace qarv::local {
namespace {

const TextSource kTexts = [](int id) { return win::LoadText(id); };

}  // namespace

std::string DataFolder() {
    std::string folder = suite::Settings::Lite("Local").Text("DataDirectory").value_or("");
    if (folder.empty()) folder = win::ProgramFolder() + "data";
    win::Disk disk;
    disk.EnsureFolderAheadOfFiles(folder);
    return folder;
}

DetailsDialog::DetailsDialog(std::string details) : Dialog(IDD_DETAILS), details_(std::move(details)) {
    OnNotify(IDC_DETAIL_LINES, NM_CLICK, [this] { UpdateViewButton(); });
    OnNotify(IDC_DETAIL_LINES, LVN_ITEMCHANGED, [this] { UpdateViewButton(); });
    OnNotify(IDC_DETAIL_LINES, NM_DBLCLK, [this] {
        UpdateViewButton();
        View();
    });
    OnNotify(IDC_DETAIL_LINES, NM_RCLICK, [this] {
        UpdateViewButton();
        if (!viewRow_) return;
        const win::OwnedMenu menu = win::LoadMenuResource(IDR_DETAILS_MENU);
        POINT at{};
        GetCursorPos(&at);
        if (menu) TrackPopupMenu(GetSubMenu(menu.get(), 0), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
    });
    OnClick(IDC_VIEW, [this] { View(); });
    OnClick(ID_VIEW, [this] { View(); });
}

void DetailsDialog::OnCreate() {
    const win::ListView list = Item<win::ListView>(IDC_DETAIL_LINES);
    list.AddColumn(win::LoadText(text::kDetailsColumn), win::Scaled(400));
    images_ = win::LoadImageList(IDB_STATUS_IMAGES, 16);
    list.SetImages(images_.get());
    for (const auto& line : SplitDetails(details_)) {
        const EntryImage image = DetailImage(kTexts, line);
        list.AddRow({line}, image == EntryImage::Blank ? I_IMAGENONE : static_cast<int>(image));
    }
    UpdateViewButton();
}

void DetailsDialog::UpdateViewButton() {
    viewRow_.reset();
    const win::ListView list = Item<win::ListView>(IDC_DETAIL_LINES);
    int focused = static_cast<int>(list.Send(LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    if (focused < 0) focused = list.Selection().value_or(-1);
    if (focused >= 0 && IsSavedFileLine(kTexts, SplitDetails(details_).at(static_cast<std::size_t>(focused)))) {
        viewRow_ = focused;
    }
    EnableItems({IDC_VIEW}, viewRow_.has_value());
}

void DetailsDialog::View() {
    if (!viewRow_) return;
    const std::string line = SplitDetails(details_).at(static_cast<std::size_t>(*viewRow_));
    const std::string dataFolder = suite::Settings::Lite("Local").Text("DataDirectory").value_or("");
    if (const auto command = GraphCommandLine(win::ProgramFolder(), line, dataFolder)) {
        win::StartCommandLine(*command);
    }
}

}  // namespace qarv::local
