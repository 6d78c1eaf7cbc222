#include "comms/app/handheld_windows.h"

#include <chrono>
#include <future>

#include "common/base/path.h"
#include "common/base/text.h"
#include "comms/app/site_dialogs.h"
#include "comms/handheld/handheld_dialogs.h"
#include "comms/jobs/progress_texts.h"
#include "comms/res/handheld_ids.h"
#include "comms/res/site_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/disk.h"
#include "win/file_dialogs.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"
#include "win/system_clock.h"
#include "win/window.h"

namespace qarv::comms {

namespace {

constexpr int kStatusCount = 20;
constexpr int kFinishedImage = 0;
constexpr int kFailedImage = 1;
constexpr int kStateImageWidth = 16;
constexpr int kFocusTimer = 1;

std::vector<std::string> StatusTexts() {
    std::vector<std::string> texts;
    texts.reserve(kStatusCount);
    for (int code = 0; code < kStatusCount; ++code) texts.push_back(win::LoadText(IDS_HANDHELD_STATUS_0 + code));
    return texts;
}

// "2mins,5secs,": each part that is not zero, and always the seconds.
std::string TimeLeftText(std::uint32_t seconds) {
    const auto part = [](std::uint32_t value, int plural) {
        return fmt::format("{}{},", value, win::LoadText(value == 1 ? plural + 1 : plural));
    };
    std::string text;
    if (seconds / 3600 != 0) text += part(seconds / 3600, IDS_HOURS);
    if (seconds % 3600 / 60 != 0) text += part(seconds % 3600 / 60, IDS_HOURS + 2);
    return text + part(seconds % 60, IDS_HOURS + 4);
}

class CreateFolderDialog : public win::Dialog {
public:
    explicit CreateFolderDialog(std::string folder) : Dialog(IDD_CREATE_FOLDER), folder_(std::move(folder)) {
        OnClick(IDYES, [this] { Close(IDYES); });
        OnClick(IDNO, [this] { Close(IDNO); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        Item(IDC_MISSING_FOLDER).SetText(folder_);
    }
    void OnCancel() override { Close(IDNO); }

    std::string folder_;
};

class FlowDialog : public win::Dialog {
public:
    FlowDialog(FileSystem& files, std::string& folder, HandheldFlow& flow)
        : Dialog(IDD_PSION_DOWNLOAD), files_(files), folder_(folder), flow_(flow) {
        OnClick(IDC_AUTOMATIC, [this] { Choose(HandheldFlow::Automatic); });
        OnClick(IDC_MANUAL, [this] { Choose(HandheldFlow::Manual); });
        OnClick(IDC_BROWSE_FOLDER_CHOICE, [this] { Browse(); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        Item<win::Edit>(IDC_CHOICE_FOLDER).SetLimit(MAX_PATH - 1);
        Item(IDC_CHOICE_FOLDER).SetText(folder_);
        Choose(HandheldFlow::Automatic);
    }

    void Choose(HandheldFlow flow) {
        flow_ = flow;
        const bool automatic = flow == HandheldFlow::Automatic;
        Item<win::Button>(IDC_AUTOMATIC).SetChecked(automatic);
        Item<win::Button>(IDC_MANUAL).SetChecked(!automatic);
        EnableItems({IDC_CHOICE_FOLDER, IDC_MATCHING_NOTE, IDC_FOLDER_PROMPT, IDC_BROWSE_FOLDER_CHOICE}, automatic);
    }

    void Browse() const {
        const auto path = win::AskFileName(*this, {.title = win::LoadText(IDS_SELECT_DATA_FILE),
                                                   .filter = win::LoadText(IDS_DATA_FILE_FILTER),
                                                   .folder = Item(IDC_CHOICE_FOLDER).Text(),
                                                   .fileName = "*.dat",
                                                   .defaultExtension = "dat"});
        const auto folder = path ? FolderOfChosenFile(*path) : std::nullopt;
        if (folder) Item(IDC_CHOICE_FOLDER).SetText(*folder);
    }

    void OnOk() override {
        const std::string folder = Item(IDC_CHOICE_FOLDER).Text();
        const auto agree = [this](const std::string& missing) {
            return CreateFolderDialog(missing).RunModal(*this) == IDYES;
        };
        switch (AcceptDownloadFolder(files_, folder, agree)) {
            case FolderOutcome::Accepted:
                folder_ = folder;
                Close(IDOK);
                return;
            case FolderOutcome::CannotCreate:
                win::ShowError(*this, win::FormatText(IDS_FOLDER_CREATE_ERROR, folder),
                               win::LoadText(IDS_FOLDER_CREATE_CAPTION));
                return;
            case FolderOutcome::KeepAsking: return;
        }
    }

    FileSystem& files_;
    std::string& folder_;
    HandheldFlow& flow_;
};

// Message boxes and "Choose File Overlap Priority" for the merge of a received file.
static_assert(static_cast<int>(MergeFailure::RangesDiffer) == IDS_MERGE_RANGES &&
              static_cast<int>(MergeFailure::StrategiesDiffer) == IDS_MERGE_STRATEGIES &&
              static_cast<int>(MergeFailure::NoLength) == IDS_MERGE_NO_LENGTH &&
              static_cast<int>(MergeFailure::ReadFailed) == IDS_MERGE_READ_FAILED &&
              static_cast<int>(MergeFailure::WriteFailed) == IDS_MERGE_WRITE_FAILED &&
              static_cast<int>(MergeFailure::NoTemporaryFile) == IDS_MERGE_NO_TEMPORARY &&
              static_cast<int>(MergeFailure::ShortRead) == IDS_MERGE_SHORT_READ &&
              static_cast<int>(MergeFailure::NoMemory) == IDS_MERGE_NO_MEMORY);

class MergeDialogs final : public MergeQuestions {
public:
    explicit MergeDialogs(HWND owner) : owner_(owner) {}

    void ShowError(MergeFailure failure) override {
        const int text = static_cast<int>(failure);
        win::ShowMessage(owner_, win::LoadText(text), win::LoadText(text + 1), MB_OK | MB_ICONSTOP);
    }
    [[nodiscard]] OverlapChoice AskOverlap(const std::string& oldPath, const std::string& newPath) override;
    void ShowGapMerged() override {
        // Without an owner it must still come before the file properties, which stay on top.
        win::ShowMessage(nullptr, win::LoadText(IDS_GAP_MERGED), win::LoadText(IDS_GAP_MERGED_CAPTION),
                         MB_OK | MB_ICONSTOP | MB_TOPMOST);
    }
    void ShowGapTooLong() override {
        win::ShowMessage(owner_, win::LoadText(IDS_GAP_TOO_LONG), win::LoadText(IDS_GAP_TOO_LONG_CAPTION),
                         MB_OK | MB_ICONSTOP);
    }

private:
    HWND owner_;
};

class OverlapDialog : public win::Dialog {
public:
    OverlapDialog(std::string oldPath, std::string newPath)
        : Dialog(IDD_OVERLAP_PRIORITY), oldPath_(std::move(oldPath)), newPath_(std::move(newPath)) {
        OnClick(IDC_NEW_FILE_WINS, [this] { Close(static_cast<int>(OverlapChoice::NewFile)); });
        OnClick(IDC_OLD_FOR_ALL, [this] { Close(static_cast<int>(OverlapChoice::OldForAll)); });
        OnClick(IDC_NEW_FOR_ALL, [this] { Close(static_cast<int>(OverlapChoice::NewForAll)); });
        On(WM_CLOSE, [this] { Close(static_cast<int>(OverlapChoice::None)); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        MakeTopmost();
        Item(IDC_OLD_FILE_NAME).SetText(oldPath_);
        Item(IDC_NEW_FILE_NAME_SHOWN).SetText(newPath_);
    }
    void OnOk() override { Close(static_cast<int>(OverlapChoice::OldFile)); }
    void OnCancel() override { Close(static_cast<int>(OverlapChoice::None)); }

    std::string oldPath_, newPath_;
};

OverlapChoice MergeDialogs::AskOverlap(const std::string& oldPath, const std::string& newPath) {
    const int answer = OverlapDialog(oldPath, newPath).RunModal(nullptr);
    return answer < 0 ? OverlapChoice::None : static_cast<OverlapChoice>(answer);
}

// A text that shows the buttons' keys underlined, as the buttons do, but answers none of them: the dialog manager
// takes a text for a label only when it says it is a static, and a label's key moves the focus to the control after
// it, where the button's own key presses the button.
class KeyLegend final : public win::Subclass {
public:
    KeyLegend() {
        On(WM_GETDLGCODE, [this](const win::Message& message) { return Default(message) & ~DLGC_STATIC; });
    }
};

class SaveFileDialog : public win::Dialog {
public:
    SaveFileDialog() : Dialog(IDD_SAVE_FILE) {
        OnClick(IDC_RENAME_FILES, [this] { Close(IDC_RENAME_FILES); });
        OnClick(IDC_CONTINUE_EXIT, [this] { Close(IDC_CONTINUE_EXIT); });
    }

private:
    void OnCreate() override {
        question_.Attach(Item(IDC_SAVE_FILE_QUESTION));
        CenterInWorkArea();
    }

    KeyLegend question_;
};

}  // namespace

class DownloadDialog : public win::Dialog {
public:
    DownloadDialog(HandheldFlow flow, const std::string& folder, std::atomic<bool>& cancel, ReceivedFiles& received,
                   const std::function<void()>& openProperties)
        : Dialog(IDD_HANDHELD_DOWNLOAD),
          flow_(flow),
          folder_(folder),
          cancel_(cancel),
          received_(received),
          openProperties_(openProperties),
          statusTexts_(StatusTexts()) {
        OnClick(IDC_HANDHELD_CLOSE, [this] { AskToClose(); });
        On(WM_CLOSE, [this] { AskToClose(); });
    }

    void ShowStage(HandheldStage stage, const HandheldFile& file) {
        const std::string name = file.newFileName.empty() ? win::LoadText(IDS_GETTING_NAME) : file.newFileName;
        switch (stage) {
            case HandheldStage::Idle:
            case HandheldStage::Waiting: ShowIdle(IDS_WAITING_FOR_HANDHELD); return;
            case HandheldStage::GettingName: ShowBusy(IDS_GETTING_FILE_NAME, ""); return;
            case HandheldStage::ReadingNotepad: ShowBusy(IDS_DOWNLOADING_NOTEPAD, name); return;
            case HandheldStage::GettingLength: ShowBusy(IDS_GETTING_FILE_LENGTH, name); return;
            case HandheldStage::FirstBlock:
                started_ = clock_.Now();
                ShowBusy(IDS_GETTING_FIRST_BLOCK, name);
                return;
            case HandheldStage::Data: ShowBusy(IDS_DOWNLOADING_TO_FILE, name); return;
            case HandheldStage::Done: ShowIdle(IDS_PLEASE_WAIT); return;
        }
    }

    void ShowBlock(std::uint32_t received, std::uint32_t length) {
        Item(IDC_HANDHELD_STAGE).SetText(win::LoadText(IDS_DOWNLOADING_TO_FILE));
        Item<win::ProgressBar>(IDC_DOWNLOAD_PROGRESS).SetPosition(HandheldProgress(received, length));
        // The job's estimate: it starts afresh with each file's first block, and only falls.
        const std::uint32_t left = length > received ? length - received : 0;
        const std::optional<std::uint32_t> seconds = estimate_.Update(length, left, clock_.Now(), started_);
        const std::string time = seconds ? TimeLeftText(*seconds) : std::string();
        Item(IDC_HANDHELD_TIME_LEFT).SetText(win::FormatText(IDS_TIME_LEFT, time.c_str(), received / 1024.0));
    }

    void AddRow(const HandheldFile& file) const {
        const bool finished = file.status == HandheldStatus::Finished;
        const auto list = Item<win::ListView>(IDC_HANDHELD_FILES);
        list.WidenColumnsFor(
            list.AddRow(HandheldRow(file, flow_, statusTexts_), finished ? kFinishedImage : kFailedImage));
    }

    void Finish() {
        Item<win::Animation>(IDC_HANDHELD_ANIMATION).Stop();
        Close(IDOK);
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        SetIcon(IDI_HANDHELD);
        const win::ListView list = Item<win::ListView>(IDC_HANDHELD_FILES);
        list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
        images_ = win::LoadImageList(IDB_FILE_STATES, kStateImageWidth);
        list.SetImages(images_.get());
        const bool automatic = flow_ == HandheldFlow::Automatic;
        const std::vector<std::pair<const char*, int>> columns =
            automatic
                ? std::vector<std::pair<const char*, int>>{{"New File Name", 150}, {"Status", 100},
                                                           {"Site Name", 72},      {"Ch.", 36},
                                                           {"Channel Name", 95},   {"Psion File Name", 110}}
                : std::vector<std::pair<const char*, int>>{{"File Name", 80},    {"Status", 100}, {"Ch.", 36},
                                                           {"Channel Name", 95}, {"Site ID", 56}, {"Site Name", 150}};
        for (const auto& [heading, width] : columns) {
            list.AddColumn(heading, win::Scaled(width));
            list.FitColumn(list.ColumnCount() - 1, win::Scaled(width));
        }
        Item<win::ProgressBar>(IDC_DOWNLOAD_PROGRESS).SetRange(0, 100);
        Item<win::Animation>(IDC_HANDHELD_ANIMATION).Open(IDA_HANDHELD);
        Item(IDC_DOWNLOAD_FOLDER).SetText(folder_);
        ShowIdle(IDS_WAITING_FOR_HANDHELD);
    }
    void OnOk() override {}
    void OnCancel() override { AskToClose(); }

    void ShowIdle(int text) const {
        Item(IDC_HANDHELD_STAGE).SetText(win::LoadText(text));
        Item<win::ProgressBar>(IDC_DOWNLOAD_PROGRESS).SetPosition(100);
        Item(IDC_HANDHELD_FILE).SetText("");
        Item(IDC_HANDHELD_TIME_LEFT).SetText(win::LoadText(IDS_NOTHING_COPIED));
        Item<win::Animation>(IDC_HANDHELD_ANIMATION).ShowFrame(0);
    }

    void ShowBusy(int text, const std::string& file) const {
        Item(IDC_HANDHELD_STAGE).SetText(win::LoadText(text));
        Item(IDC_HANDHELD_FILE).SetText(file);
        Item<win::Animation>(IDC_HANDHELD_ANIMATION).Play();
    }

    // The window stays until the download has ended.
    void AskToClose() {
        if (flow_ == HandheldFlow::Manual && MustAskBeforeClosing(received_)) {
            switch (SaveFileDialog().RunModal(*this)) {
                case IDC_RENAME_FILES: openProperties_(); return;
                case IDC_CONTINUE_EXIT: break;
                default: return;
            }
        }
        cancel_ = true;
    }

    HandheldFlow flow_;
    const std::string& folder_;
    std::atomic<bool>& cancel_;
    ReceivedFiles& received_;
    const std::function<void()>& openProperties_;
    std::vector<std::string> statusTexts_;
    win::OwnedImageList images_;
    win::SystemClock clock_;
    LocalTime started_ = clock_.Now();
    TimeLeftEstimate estimate_;
};

class PropertiesDialog : public win::Dialog {
public:
    PropertiesDialog(ReceivedFiles& received, std::string& folder,
                     const std::function<void(const std::string&)>& folderChosen)
        : Dialog(IDD_FILE_PROPERTIES), received_(received), folder_(folder), folderChosen_(folderChosen) {
        OnNotify(IDC_RECEIVED_FILES, NM_CLICK, [this] { SelectClicked(); });
        OnClick(IDC_UPDATE_FILE_INFO, [this] {
            StoreEdits();
            FillList();
        });
        OnClick(IDC_BROWSE_NEW_FILE, [this] { BrowseFile(); });
        OnClick(IDC_BROWSE_PROPERTIES_FOLDER, [this] { BrowseFolder(); });
        OnClick(IDC_BROWSE_NEW_SITE, [] {});
        OnTimer(kFocusTimer, [this] {
            StopTimer(kFocusTimer);
            FocusItem(IDC_RECEIVED_FILES);
        });
        On(WM_CLOSE, [this] { Close(IDCANCEL); });
    }

    void Refresh() {
        FillList();
        StartTimer(kFocusTimer, std::chrono::milliseconds(100));
    }

private:
    [[nodiscard]] win::ListView List() const { return Item<win::ListView>(IDC_RECEIVED_FILES); }

    void OnCreate() override {
        CenterInWorkArea();
        List().AddExtendedStyle(LVS_EX_FULLROWSELECT);
        List().AddColumn(win::LoadText(IDS_PSION_FILE_COLUMN), win::Scaled(124));
        List().AddColumn(win::LoadText(IDS_QARV_FILE_COLUMN), win::Scaled(124));
        Item(IDC_PROPERTIES_FOLDER).SetText(folder_);
        ShowEntry();
        FillList();
        StartTimer(kFocusTimer, std::chrono::milliseconds(100));
        BringToFront();
        MakeTopmost();
    }

    void FillList() const {
        List().Clear();
        for (std::size_t n = 0;; ++n) {
            const auto entry = received_.GetPsionFileEntry(n);
            if (!entry) break;
            List().AddRow({entry->receivedName, entry->newName});
        }
        if (List().RowCount() > 0)
            List().Select(static_cast<int>(std::min<std::size_t>(selected_, List().RowCount() - 1)));
    }

    void ShowEntry() const {
        const auto entry = received_.GetPsionFileEntry(selected_).value_or(PsionFileEntry{});
        Item(IDC_NEW_FILE_NAME).SetText(entry.newName);
        Item(IDC_NEW_SITE_NAME).SetText(entry.newSite);
        Item(IDC_NEW_CHANNEL_NAME).SetText(entry.newChannel);
        Item(IDC_NOTES).SetText(entry.notes);
    }

    void StoreEdits() const {
        const auto entry = received_.GetPsionFileEntry(selected_);
        if (!entry) return;
        received_.SetPsionFileEntry(
            selected_, StorePsionFileEdits(*entry, Item(IDC_NEW_FILE_NAME).Text(), Item(IDC_NEW_SITE_NAME).Text(),
                                           Item(IDC_NEW_CHANNEL_NAME).Text()));
    }

    void SelectClicked() {
        StoreEdits();
        selected_ = static_cast<std::size_t>(List().Selection().value_or(0));
        ShowEntry();
    }

    void BrowseFile() {
        win::Disk disk;
        const auto chosen = ChooseDataFile(*this, disk, Item(IDC_PROPERTIES_FOLDER).Text());
        if (!chosen) return;
        if (chosen->base) Item(IDC_NEW_FILE_NAME).SetText(*chosen->base);
        TakeFolder(chosen->folder);
    }

    void BrowseFolder() {
        const auto folder =
            win::AskFolder(*this, win::LoadText(IDS_CHOOSE_DOWNLOAD_FOLDER), Item(IDC_PROPERTIES_FOLDER).Text());
        if (folder) TakeFolder(*folder);
    }

    // A browsed folder is the downloads' folder at once, whether or not the files are then written.
    void TakeFolder(const std::string& folder) {
        Item(IDC_PROPERTIES_FOLDER).SetText(folder);
        folder_ = folder;
        if (folderChosen_) folderChosen_(folder_);
    }

    // Edits not stored by a click on the list or "Update File Info" are not taken. A folder typed into its box is
    // taken here.
    void OnOk() override {
        if (const std::string typed = Item(IDC_PROPERTIES_FOLDER).Text(); typed != folder_) {
            folder_ = typed;
            if (folderChosen_) folderChosen_(folder_);
        }
        received_.MarkPsionFileEntries(std::nullopt);
        win::Disk disk;
        MergeDialogs questions(*this);
        for (const PsionFileEntry& failed : WriteMarkedPsionFiles(received_, disk, questions, folder_)) {
            win::ShowMessage(*this, win::FormatText(IDS_WRITE_FAILED, failed.receivedName + ".dat"),
                             win::LoadText(IDS_WRITE_FAILED_CAPTION), MB_OK | MB_ICONSTOP);
        }
        Close(IDOK);
    }

    ReceivedFiles& received_;
    std::string& folder_;
    const std::function<void(const std::string&)>& folderChosen_;
    std::size_t selected_ = 0;
};

std::optional<HandheldFlow> ChooseHandheldFlow(HWND owner, FileSystem& files, std::string& folder) {
    HandheldFlow flow = HandheldFlow::Automatic;
    if (FlowDialog(files, folder, flow).RunModal(owner) != IDOK) return std::nullopt;
    return flow;
}

DownloadWindow::DownloadWindow(HandheldFlow flow, std::string folder, std::atomic<bool>& cancel,
                               ReceivedFiles& received, std::function<void()> openProperties)
    : flow_(flow),
      folder_(std::move(folder)),
      cancel_(cancel),
      received_(received),
      openProperties_(std::move(openProperties)) {}

void DownloadWindow::Open(HWND owner) {
    thread_.Launch(owner, [this] {
        return std::make_unique<DownloadDialog>(flow_, folder_, cancel_, received_, openProperties_);
    });
}

void DownloadWindow::ShowStage(HandheldStage stage, const HandheldFile& file) {
    thread_.Post([stage, file](DownloadDialog& dialog) { dialog.ShowStage(stage, file); });
}

void DownloadWindow::ShowBlock(std::uint32_t received, std::uint32_t length) {
    thread_.Post([received, length](DownloadDialog& dialog) { dialog.ShowBlock(received, length); });
}

void DownloadWindow::AddRow(const HandheldFile& file) {
    thread_.Post([file](DownloadDialog& dialog) { dialog.AddRow(file); });
}

void DownloadWindow::Finish() {
    thread_.Post([](DownloadDialog& dialog) { dialog.Finish(); });
    thread_.Join();
}

void PropertiesWindow::Quit() {
    thread_.Quit();
}

void PropertiesWindow::OpenOrRefresh(const std::string& folder) {
    const std::lock_guard lock(opening_);
    if (thread_.Post([](PropertiesDialog& dialog) { dialog.Refresh(); })) return;
    folder_ = folder;
    thread_.Launch(nullptr, [this] { return std::make_unique<PropertiesDialog>(received_, folder_, folderChosen_); });
}

}  // namespace qarv::comms
