#include "chooser/ui/select_dialog.h"

#include <uxtheme.h>

#include "chooser/res/resource.h"
#include "chooser/ui/list_pages.h"
#include "chooser/ui/sites_page.h"
#include "common/base/path.h"
#include "common/base/text.h"
#include "common/suite/help.h"

namespace qarv::chooser {
namespace {

constexpr std::uint32_t kHelpContext = 0x20066;

// These are the same in every language.
constexpr const char* kTabTexts[] = {"Sites", "Files", "Details"};

}  // namespace

SelectDialog::SelectDialog(SelectOptions options, FileSystem& files, DetailsCache& cache)
    : Dialog(IDD_SELECT_DATA_FILE),
      options_(std::move(options)),
      context_{files, cache, options_.severalFiles, [this](const auto& names) { SetFileNames(names); },
               [this] { AcceptOnDoubleClick(); }},
      folders_(*this, IDC_FOLDER_TREE, [this](const std::string& path) { OnFolderSelected(path); }),
      tab_(options_.tab) {
    Bind(IDC_FILE_NAME, result_);
    OnNotify(IDC_TABS, TCN_SELCHANGE, [this] { ShowTab(Tab{Item<win::TabControl>(IDC_TABS).Selection()}); });
    OnHelp([this] { suite::ShowHelp(*this, suite::Program::Chooser, kHelpContext); });
}

void SelectDialog::OnCreate() {
    SetIcon(IDI_CHOOSER);
    const auto tabs = Item<win::TabControl>(IDC_TABS);
    tabKeys_.Attach(tabs);
    for (const char* text : kTabTexts) tabs.Add(text);
    tabs.Select(static_cast<int>(tab_));
    ShowTab(tab_);
    folders_.ShowDrives();
    OpenFirstFolder();
}

void SelectDialog::OnInit() {
    // A tree that gets the focus selects its first item if it has no selection.
    if (currentFolder_.empty()) FocusItem(IDC_FILE_NAME);
    SetForegroundWindow(*this);
}

void SelectDialog::OpenFirstFolder() {
    const std::string folder =
        JoinPath(options_.folder.empty() ? options_.defaultFolder : ToUpper(options_.folder), "");
    const std::string file = ToUpper(options_.file.substr(options_.file.rfind('\\') + 1));
    EnableItems({IDOK}, !file.empty());

    if (folders_.Select(folder)) {
        result_ = folder + file;
    } else if (!EqualNoCase(folder, options_.defaultFolder) && folders_.Select(options_.defaultFolder)) {
        result_ = ToUpper(options_.defaultFolder);
    }
}

// A page that was hidden while the folder changed catches up now.
void SelectDialog::ShowTab(Tab tab) {
    if (PageOf(tab_)) PageOf(tab_)->Show(false);
    tab_ = tab;
    std::unique_ptr<Page>& page = PageOf(tab);
    if (!page) page = CreateTabPage(tab);
    if (!page) return;
    page->Show();
    if (page->Folder() != currentFolder_) page->LoadFolder(currentFolder_);
}

std::unique_ptr<Page> SelectDialog::CreateTabPage(Tab tab) {
    std::unique_ptr<Page> page;
    switch (tab) {
        case Tab::Sites: page = std::make_unique<SitesPage>(context_); break;
        case Tab::Files: page = std::make_unique<FilesPage>(context_); break;
        case Tab::Details: page = std::make_unique<DetailsPage>(context_); break;
    }
    const auto tabs = Item<win::TabControl>(IDC_TABS);
    if (!page->Create(tabs)) return nullptr;
    // Drawn in the tab body's own background, the page shows no edge within it.
    EnableThemeDialogTexture(*page, ETDT_ENABLETAB);

    // One dialog unit across and two below the tabs, at the size of its template.
    const LONG units = GetDialogBaseUnits();
    RECT item{};
    tabs.Send(TCM_GETITEMRECT, 0, &item);
    const int x = LOWORD(units) / 4;
    const int y = (item.bottom - item.top) + 2 * (HIWORD(units) / 8);
    SetWindowPos(*page, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return page;
}

void SelectDialog::OnFolderSelected(const std::string& path) {
    currentFolder_ = path;
    if (PageOf(tab_)) PageOf(tab_)->LoadFolder(path);
}

void SelectDialog::SetFileNames(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) paths.push_back(JoinPath(currentFolder_, name));
    result_ = Join(paths, "\r\n");
    EnableItems({IDOK}, true);
    WriteControls();
}

void SelectDialog::AcceptOnDoubleClick() {
    if (!result_.empty() && !result_.ends_with('\\')) OnOk();
}

}  // namespace qarv::chooser
