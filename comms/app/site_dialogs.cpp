#include "comms/app/site_dialogs.h"

#include <chrono>
#include <thread>

#include "common/base/path.h"
#include "comms/res/site_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/file_dialogs.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::comms {

namespace {

constexpr int kSiteColumnWidth = 215;
constexpr auto kDialogCloses = std::chrono::milliseconds(300);
constexpr int kChannelNameDialogRows = 8;

// A question about one file: each button is an answer, and closing the dialog is none.
class FileQuestion : public win::Dialog {
public:
    FileQuestion(int templateId, std::string path, std::vector<std::pair<int, int>> answers)
        : Dialog(templateId), path_(std::move(path)), answers_(std::move(answers)) {
        for (const auto& [button, answer] : answers_) OnClick(button, [this, answer = answer] { Close(answer); });
        On(WM_CLOSE, [this] { Close(0); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        Item(IDC_FILE_PATH).SetText(path_);
    }
    void OnOk() override { Close(AnswerOf(IDOK)); }
    void OnCancel() override { Close(AnswerOf(IDCANCEL)); }

    [[nodiscard]] int AnswerOf(int button) const {
        for (const auto& [id, answer] : answers_) {
            if (id == button) return answer;
        }
        return 0;
    }

    std::string path_;
    std::vector<std::pair<int, int>> answers_;
};

class SiteListDialog : public win::Dialog {
public:
    SiteListDialog(const std::vector<std::string>& names, std::string& chosen)
        : Dialog(IDD_SITE_LIST), names_(names), chosen_(chosen) {
        OnNotify(IDC_SITE_NAMES, NM_DBLCLK, [this] { OnOk(); });
    }

private:
    [[nodiscard]] win::ListView List() const { return Item<win::ListView>(IDC_SITE_NAMES); }

    void OnCreate() override {
        CenterInWorkArea();
        const win::ListView list = List();
        list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
        list.AddColumn(win::LoadText(IDS_SITE_NAME_COLUMN), win::Scaled(kSiteColumnWidth));
        for (std::size_t i = 0; i < names_.size(); ++i) list.AddRow({names_[i]}, I_IMAGENONE, static_cast<LPARAM>(i));
    }
    void OnInit() override {
        FocusItem(IDC_SITE_NAMES);
        if (List().RowCount() > 0) List().Select(0);
    }
    void OnOk() override {
        const auto row = List().Selection();
        const auto index = row ? static_cast<std::size_t>(List().RowData(*row)) : names_.size();
        chosen_ = index < names_.size() ? names_[index] : std::string();
        Close(IDOK);
    }
    void OnCancel() override {
        chosen_.clear();
        Close(IDCANCEL);
    }

    const std::vector<std::string>& names_;
    std::string& chosen_;
};

class ChannelNamesDialog : public win::Dialog {
public:
    explicit ChannelNamesDialog(ChannelFileList& list) : Dialog(IDD_CHANNEL_NAMES), list_(list) {
        names_.resize(std::min<std::size_t>(list_.size(), kChannelNameDialogRows));
        for (std::size_t i = 0; i < names_.size(); ++i) {
            names_[i] = list_[i].channelName;
            Bind(IDC_CHANNEL_NAME_1 + static_cast<int>(i), names_[i],
                 win::MaxLength{static_cast<int>(kTypedChannelName)});
        }
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        for (int row = static_cast<int>(names_.size()); row < kChannelNameDialogRows; ++row) {
            EnableItems({IDC_CHANNEL_NAME_1 + row, IDC_CHANNEL_LABEL_1 + row}, false);
        }
    }
    void OnInit() override {
        if (names_.empty()) return;
        FocusItem(IDC_CHANNEL_NAME_1);
        Item<win::Edit>(IDC_CHANNEL_NAME_1).SelectAll();
    }
    void OnOk() override {
        if (!ReadControls()) return;
        for (std::size_t i = 0; i < names_.size(); ++i) list_[i].channelName = names_[i];
        Close(IDOK);
    }

    ChannelFileList& list_;
    std::vector<std::string> names_;
};

}  // namespace

FileChoice SiteQuestionDialogs::AskSave(const std::string& path) {
    FileQuestion dialog(IDD_SAVE_DATA_FILE, path,
                        {{IDC_APPEND_FILE, static_cast<int>(FileChoice::Append)},
                         {IDOK, static_cast<int>(FileChoice::AppendAll)},
                         {IDC_OVERWRITE_FILE, static_cast<int>(FileChoice::Overwrite)},
                         {IDC_OVERWRITE_ALL, static_cast<int>(FileChoice::OverwriteAll)},
                         {IDC_ADVANCED, static_cast<int>(FileChoice::Advanced)},
                         {IDCANCEL, static_cast<int>(FileChoice::Cancel)}});
    const int answer = dialog.RunModal(owner_);
    std::this_thread::sleep_for(kDialogCloses);
    return answer < 0 ? FileChoice::Cancel : static_cast<FileChoice>(answer);
}

CreateChoice SiteQuestionDialogs::AskCreate(const std::string& path) {
    FileQuestion dialog(IDD_CREATE_DATA_FILE, path,
                        {{IDOK, static_cast<int>(CreateChoice::Create)},
                         {IDC_ADVANCED, static_cast<int>(CreateChoice::Advanced)},
                         {IDCANCEL, static_cast<int>(CreateChoice::Cancel)}});
    const int answer = dialog.RunModal(owner_);
    std::this_thread::sleep_for(kDialogCloses);
    return answer < 0 ? CreateChoice::Cancel : static_cast<CreateChoice>(answer);
}

void SiteQuestionDialogs::ReportCannotDelete(const std::string& path) {
    win::ShowError(owner_, win::FormatText(IDS_CANNOT_DELETE, path), win::LoadText(IDS_CANNOT_DELETE_CAPTION));
}

std::optional<std::string> BrowseSiteNames(HWND owner, FileSystem& files, const std::vector<std::string>& folders) {
    const std::vector<std::string> names = KnownSiteNames(files, folders);
    if (names.empty()) {
        win::ShowMessage(owner, win::LoadText(IDS_NO_SITE_NAMES), win::LoadText(IDS_SITE_NAME_BROWSE),
                         MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    std::string chosen;
    if (SiteListDialog(names, chosen).RunModal(owner) != IDOK || chosen.empty()) return std::nullopt;
    return chosen;
}

void EditChannelNames(HWND owner, ChannelFileList& list) {
    ChannelNamesDialog(list).RunModal(owner);
}

std::optional<ChosenDataFile> ChooseDataFile(HWND owner, FileSystem& files, const std::string& folder) {
    const auto path = win::AskFileName(owner, {.title = win::LoadText(IDS_SELECT_DATA_FILE),
                                               .filter = win::LoadText(IDS_DATA_FILE_FILTER),
                                               .folder = folder,
                                               .fileName = "*.dat",
                                               .defaultExtension = "dat"});
    if (!path) return std::nullopt;
    ChosenDataFile chosen{.folder = FolderOf(*path), .base = FileBaseFromTitle(FileNameOf(*path))};
    if (chosen.base) chosen.siteName = ReadDataFileSiteName(files, *path);
    return chosen;
}

}  // namespace qarv::comms
