#include "chooser/ui/list_pages.h"

#include <algorithm>

#include "chooser/res/resource.h"
#include "common/base/text.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::chooser {
namespace {

constexpr int kNameWidth = 192;
constexpr int kDetailWidths[] = {90, 110, 85, 80, 80};

// In the user's language, as the list keeps itself until a heading is clicked.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str());
}

}  // namespace

ListPage::ListPage(int templateId, PageContext context) : Page(templateId, IDC_FILE_LIST, std::move(context)) {
    OnNotify(IDC_FILE_LIST, NM_CLICK, [this] { OnListClicked(); });
}

void ListPage::OnCreate() {
    List().SetImages(Images());
    if (Context().severalFiles) SetWindowLongA(List(), GWL_STYLE, static_cast<LONG>(List().Style() & ~LVS_SINGLESEL));
}

void ListPage::ShowFiles(std::vector<ListedFile> files,
                         const std::function<std::vector<std::string>(const ListedFile&)>& cells) {
    List().Clear();
    files_ = std::move(files);
    std::ranges::stable_sort(files_,
                             [](const auto& a, const auto& b) { return CompareIgnoringCase(a.name, b.name) < 0; });
    for (LPARAM place = 0; const ListedFile& file : files_) {
        if (List().AddRow(cells(file), ImageOf(file), place++) < 0) break;
    }
}

win::ListView ListPage::List() const {
    return Item<win::ListView>(IDC_FILE_LIST);
}

void ListPage::OnListClicked() const {
    std::vector<std::string> names;
    for (const int row : List().SelectedRows()) names.push_back(files_.at(List().RowData(row)).name);
    if (!names.empty()) Context().choose(names);
}

FilesPage::FilesPage(PageContext context) : ListPage(IDD_FILES_PAGE, std::move(context)) {}

void FilesPage::OnInit() {
    List().AddColumn(win::LoadText(IDS_COLUMN_FILE), win::Scaled(kNameWidth));
}

void FilesPage::Fill() {
    ShowFiles(ListDataFiles(Context().files, Folder()), [](const ListedFile& file) { return std::vector{file.name}; });
}

DetailsPage::DetailsPage(PageContext context) : ListPage(IDD_DETAILS_PAGE, std::move(context)) {
    OnNotify<NMLISTVIEW>(IDC_FILE_LIST, LVN_COLUMNCLICK,
                         [this](const NMLISTVIEW& click) { SortBy(static_cast<Column>(click.iSubItem)); });
}

void DetailsPage::OnInit() {
    List().AddExtendedStyle(LVS_EX_FULLROWSELECT);
    for (int heading = IDS_COLUMN_FILE; const int width : kDetailWidths) {
        List().AddColumn(win::LoadText(heading++), win::Scaled(width));
    }
}

void DetailsPage::Fill() {
    ShowFiles(ListWithDetails(Context().files, Folder(), Context().cache),
              [](const ListedFile& file) { return CellsOf(file, win::LoadText); });
    // A long name or a translated heading is shown whole; the list scrolls sideways if it must.
    for (int column = 0; const int width : kDetailWidths) List().FitColumn(column++, win::Scaled(width));
}

void DetailsPage::SortBy(Column column) {
    sortColumn_ = column;
    List().Send(LVM_SORTITEMS, this, &CompareRows);
}

int DetailsPage::CompareRows(LPARAM a, LPARAM b, LPARAM self) {
    // A click on a heading sorts by the characters' codes, with letters of either case alike.
    const auto& page = *reinterpret_cast<const DetailsPage*>(self);
    return CompareDetailsRows(page.Files()[a], page.Files()[b], page.sortColumn_, CompareNoCase);
}

}  // namespace qarv::chooser
