#include "local/ui/merge_dialogs.h"

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/data_file.h"
#include "local/core/texts.h"
#include "local/res/ids.h"
#include "win/disk.h"
#include "win/file_dialogs.h"
#include "win/list_view.h"
#include "win/module.h"

namespace qarv::local {
namespace {

// The name of the site in a data file's header; none when it cannot be opened alone.
std::optional<std::string> SiteNameOf(const std::string& path) {
    win::Disk disk;
    const auto file = disk.Open(path, OpenMode::Read, Sharing::None);
    if (!file) return std::nullopt;
    const auto header = ReadDataFileHeader(*file);
    if (!header) return std::nullopt;
    return std::string(Trim(header->site));
}

// "Create Data File" and "Save Data File": each button ends the dialog with its own id.
class FileQuestion final : public win::Dialog {
public:
    FileQuestion(int templateId, std::string path, bool showAdvanced, std::initializer_list<int> buttons)
        : Dialog(templateId), path_(std::move(path)), showAdvanced_(showAdvanced) {
        for (const int id : buttons) OnClick(id, [this, id] { Close(id); });
    }

private:
    void OnCreate() override {
        Item(IDC_FILE_NAME).SetText(path_);
        ShowItems({IDC_ADVANCED}, showAdvanced_);
    }
    void OnOk() override { Close(IDOK); }

    std::string path_;
    bool showAdvanced_;
};

class CEnterSiteDetails final : public win::Dialog {
public:
    explicit CEnterSiteDetails(SiteDetails& details) : Dialog(IDD_SITE_DETAILS), details_(details) {
        Bind(IDC_SITE_NAME, details_.siteName, win::MaxLength{29});
        Bind(IDC_FILE_BASE, details_.fileBase, win::MaxLength{200});
        OnEdit(IDC_FILE_BASE, [this] { UpdateExample(); });
        OnClick(IDC_BROWSE_SITE, [this] { BrowseSites(); });
        OnClick(IDC_BROWSE_FILE, [this] { BrowseFiles(); });
    }

private:
    void OnInit() override { UpdateExample(); }

    // The controls hold free texts, cut by their edits to the lengths that the checks allow: none is refused.
    void TakeTexts() { std::ignore = ReadControls(); }

    void UpdateExample() {
        TakeTexts();
        details_.fileBase = std::string(Trim(details_.fileBase));
        Item(IDC_EXAMPLE).SetText(details_.fileBase + "(01).dat");
    }

    void BrowseSites() {
        TakeTexts();
        CSelectName names(details_.folder);
        if (names.RunModal(Handle()) != IDOK) return;
        details_.siteName = names.Chosen();
        WriteControls();
        UpdateExample();
    }

    void BrowseFiles() {
        TakeTexts();
        std::string filter = win::LoadText(text::kDatFileFilter);
        while (filter.ends_with('|')) filter.pop_back();
        const auto path = win::AskFileToOpen(
            Handle(),
            {.filter = filter, .folder = details_.folder, .fileName = details_.fileBase, .defaultExtension = "dat"});
        if (!path) return;
        if (const auto site = SiteNameOf(*path)) details_.siteName = *site;
        details_.folder = FolderOf(*path);
        if (details_.folder.size() > 1 && details_.folder.ends_with('\\')) details_.folder.pop_back();
        const std::string name = FileNameOf(*path);
        const auto parenthesis = name.rfind('(');
        const auto point = name.rfind('.');
        details_.fileBase = parenthesis != std::string::npos ? name.substr(0, parenthesis)
                            : point != std::string::npos     ? name.substr(0, point)
                                                             : name;
        WriteControls();
        UpdateExample();
    }

    SiteDetails& details_;
};

}  // namespace

std::vector<std::string> SiteNamesIn(const std::string& folder) {
    win::Disk disk;
    std::vector<std::string> names;
    for (const auto& file : disk.List(folder, "*.dat")) {
        if (file.isFolder) continue;
        const auto site = SiteNameOf(JoinPath(folder, file.name));
        if (site && !site->empty() && std::ranges::find(names, *site) == names.end()) names.push_back(*site);
    }
    return names;
}

CSelectName::CSelectName(std::string folder) : Dialog(IDD_SELECT_NAME), folder_(std::move(folder)) {}

void CSelectName::OnCreate() {
    names_ = SiteNamesIn(folder_);
    const win::ListView list = Item<win::ListView>(IDC_NAMES);
    // The list sorts its rows, and none is marked: Select without a choice takes the first name found.
    for (std::size_t k = 0; k < names_.size(); ++k) list.AddRow({names_[k]}, I_IMAGENONE, static_cast<LPARAM>(k));
    // With no name to choose, the list gives way to a word on why, and Select can do nothing.
    if (names_.empty()) Item(IDC_NO_NAMES).SetText(win::LoadText(IDS_NO_SITE_NAMES));
    ShowItems({IDC_NO_NAMES}, names_.empty());
    ShowItems({IDC_NAMES}, !names_.empty());
    EnableItems({IDOK}, !names_.empty());
}

void CSelectName::OnOk() {
    if (names_.empty()) return;
    const win::ListView list = Item<win::ListView>(IDC_NAMES);
    const auto row = list.Selection();
    chosen_ = names_.at(row ? static_cast<std::size_t>(list.RowData(*row)) : 0);
    Close(IDOK);
}

NewFileAnswer MergeDialogs::AskNewFile(const std::string& path, bool showAdvanced) {
    FileQuestion question(IDD_NEW_FILE, path, showAdvanced, {IDC_ADVANCED});
    switch (question.RunModal(owner_)) {
        case IDOK: return NewFileAnswer::Create;
        case IDC_ADVANCED: return NewFileAnswer::Advanced;
        default: return NewFileAnswer::Cancel;
    }
}

ExistingFileAnswer MergeDialogs::AskExistingFile(const std::string& path, bool showAdvanced) {
    FileQuestion question(IDD_EXISTING_FILE, path, showAdvanced,
                          {IDC_APPEND_FILE, IDC_OVERWRITE_FILE, IDC_OVERWRITE_ALL, IDC_ADVANCED});
    switch (question.RunModal(owner_)) {
        case IDOK: return ExistingFileAnswer::AppendAll;
        case IDC_APPEND_FILE: return ExistingFileAnswer::AppendFile;
        case IDC_OVERWRITE_FILE: return ExistingFileAnswer::OverwriteFile;
        case IDC_OVERWRITE_ALL: return ExistingFileAnswer::OverwriteAll;
        case IDC_ADVANCED: return ExistingFileAnswer::Advanced;
        default: return ExistingFileAnswer::Cancel;
    }
}

std::optional<SiteDetails> MergeDialogs::AskSiteDetails(const SiteDetails& proposed) {
    SiteDetails details = proposed;
    CEnterSiteDetails dialog(details);
    if (dialog.RunModal(owner_) != IDOK) return std::nullopt;
    return details;
}

}  // namespace qarv::local
