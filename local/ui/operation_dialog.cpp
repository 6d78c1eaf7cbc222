#include "local/ui/operation_dialog.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/core/detail_lines.h"
#include "local/res/ids.h"
#include "local/ui/details_dialog.h"
#include "local/ui/engine_client.h"
#include "local/ui/merge_dialogs.h"
#include "win/controls.h"
#include "win/disk.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::local {
namespace {

constexpr int kTimer = 4000;
constexpr int kDialogWidth = 244;
constexpr int kOpenHeight = 194;
constexpr int kStatusImageWidth = 16;

// The frames of the animations.
struct Frames {
    int from, to;
};
constexpr Frames kWorking{6, 60};
constexpr Frames kFailed{61, 80};
constexpr Frames kInterrogationFailed{61, 81};
constexpr Frames kSucceeded{81, 82};
constexpr Frames kSending{0, 55};
constexpr Frames kSendFailed{56, 75};
constexpr Frames kSent{76, 77};

constexpr char kTemporaryName[] = "QARVWORKABOUTTEMPDIR";

std::string TextOf(int id) {
    return win::LoadText(id);
}
const TextSource kTexts = [](int id) { return win::LoadText(id); };

int TitleOf(OperationKind kind) {
    switch (kind) {
        case OperationKind::Interrogate: return text::kInterrogatingTitle;
        case OperationKind::Read: return text::kReadTitle;
        case OperationKind::Delete: return text::kDeleteTitle;
        case OperationKind::SendConfig: return text::kSendConfigTitle;
    }
    return 0;
}

int PortFromSettings() {
    return PortNumberOf(suite::Settings::Plus("Workabout").Text("PortName").value_or(""));
}

RECT ClientRectOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void MoveTo(HWND control, int x, int y) {
    SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int ImageOf(const HandheldEntry& entry) {
    return entry.image == EntryImage::Blank ? I_IMAGENONE : static_cast<int>(entry.image);
}

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM key) {
    return CompareEntries(*reinterpret_cast<const HandheldEntry*>(a), *reinterpret_cast<const HandheldEntry*>(b),
                          static_cast<int>(key));
}

}  // namespace

OperationDialog::OperationDialog(OperationRequest request, datafiles::DataLibrary& library)
    : Dialog(IDD_OPERATION), request_(std::move(request)), library_(library) {
    OnClick(IDC_DETAILS_TOGGLE, [this] { ToggleDetails(); });
    OnClick(ID_MORE_DETAILS, [this] { ShowSelectedDetails(); });
    OnNotify(IDC_HISTORY, NM_DBLCLK, [this] { ShowSelectedDetails(); });
    OnNotify(IDC_HISTORY, NM_RCLICK, [this] {
        const win::OwnedMenu menu = win::LoadMenuResource(IDR_HISTORY_MENU);
        POINT at{};
        GetCursorPos(&at);
        if (menu) TrackPopupMenu(GetSubMenu(menu.get(), 0), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
    });
    OnNotify<NMLISTVIEW>(IDC_HISTORY, LVN_COLUMNCLICK, [this](NMLISTVIEW& click) { SortHistory(click.iSubItem); });
    Observe(WM_SIZE, [this] { Relayout(); });
    On(WM_GETMINMAXINFO, [this](const win::Message& message) -> win::Reply {
        if (initialWindow_.right == 0) return win::kUnhandled;
        auto& info = message.Data<MINMAXINFO>();
        info.ptMinTrackSize = {minimum_.cx, minimum_.cy};
        return 0;
    });
    OnTimer(kTimer, [this] {
        StopTimer(kTimer);
        if (operation_) operation_->Start();
    });
}

OperationDialog::~OperationDialog() {
    EndLink();
}

void OperationDialog::OnCreate() {
    GetWindowRect(Handle(), &initialWindow_);
    cancelRect_ = ClientRectOf(Handle(), Item(IDC_CLOSE_BUTTON));
    detailsRect_ = ClientRectOf(Handle(), Item(IDC_DETAILS_TOGGLE));
    listRect_ = ClientRectOf(Handle(), Item(IDC_HISTORY));
    SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>((Style() & ~WS_THICKFRAME) | DS_MODALFRAME));

    if (!StartOperation()) {
        Close(kRefusedOrCancelled);
        return;
    }
    win::ProgressBar overall = Item<win::ProgressBar>(IDC_OVERALL_BAR);
    win::ProgressBar file = Item<win::ProgressBar>(IDC_FILE_BAR);
    overall.SetRange(0, kFullProgress);
    file.SetRange(0, kFullProgress);
    switch (request_.kind) {
        case OperationKind::Interrogate:
            ResizeTo(kDialogWidth, 82);
            ShowItems({IDC_DETAILS_TOGGLE, IDC_OVERALL_BAR, IDC_TIME_LEFT, IDC_OVERALL_ICON}, false);
            EnableItems({IDC_DETAILS_TOGGLE}, false);
            break;
        case OperationKind::SendConfig:
            ResizeTo(kDialogWidth, 80);
            ShowItems({IDC_DETAILS_TOGGLE, IDC_OVERALL_BAR, IDC_OVERALL_ICON}, false);
            ShowItems({IDC_FILE_BAR, IDC_FILE_ICON}, true);
            EnableItems({IDC_DETAILS_TOGGLE}, false);
            break;
        case OperationKind::Read:
        case OperationKind::Delete:
            collapsedHeight_ = 104;
            ResizeTo(kDialogWidth, collapsedHeight_);
            ShowItems({IDC_FILE_BAR, IDC_FILE_ICON}, true);
            PrepareHistory();
            break;
    }
    RECT now{};
    GetWindowRect(Handle(), &now);
    minimum_ = {win::Width(now), win::Height(now)};
    // A read or a delete shows its opening texts until the first step repaints the dialog from the model.
    if (request_.kind == OperationKind::Read || request_.kind == OperationKind::Delete) {
        RefreshHistory();
    } else {
        Repaint();
    }
}

bool OperationDialog::StartOperation() {
    SetText(TextOf(TitleOf(request_.kind)));
    const bool all = request_.selection.empty();
    model_ =
        std::make_unique<StatusModel>(kTexts, request_.selection, request_.kind == OperationKind::Interrogate || all);
    EngineFactory factory = [] { return CreatePsionEngine(); };
    const int port = PortFromSettings();
    switch (request_.kind) {
        case OperationKind::Interrogate:
            operation_ = std::make_unique<Interrogation>(*model_, *this, factory, port, request_.dataFolder);
            break;
        case OperationKind::Read: {
            if (!MakeTemporaryFolder()) return false;
            questions_ = std::make_unique<MergeDialogs>(Handle());
            ReadServices services{disk_, library_, *questions_,
                                  [](std::uint32_t param) { suite::BroadcastCommand(Command::DataSaved, param); },
                                  request_.dataFolder};
            operation_ =
                std::make_unique<WorkaboutRead>(*model_, *this, factory, port, std::move(services), temporaryFolder_);
            break;
        }
        case OperationKind::Delete:
            if (!MakeTemporaryFolder()) return false;
            operation_ = std::make_unique<WorkaboutDelete>(*model_, *this, factory, port, request_.dataFolder);
            break;
        case OperationKind::SendConfig:
            operation_ =
                std::make_unique<SendConfiguration>(*model_, *this, factory, port, request_.configPath, request_.drive);
            entryLine_ = request_.configPath;
            break;
    }
    model_->SetProgress(0, ProgressBar::Overall, Now());

    listener_ = std::make_shared<EngineListener>();
    listener_->onEvent = [this](const EngineEvent& event) {
        if (operation_) operation_->OnEvent(event);
    };
    listener_->onCopyProgress = [this](int percent) {
        model_->SetProgress(percent * 100, ProgressBar::File, Now());
        Refresh();
    };
    ListenToEngine(listener_);

    const win::Animation animation = Item<win::Animation>(IDC_ANIMATION);
    const bool sending = request_.kind == OperationKind::SendConfig;
    animation.Open(sending ? IDR_ANIMATION_SEND : IDR_ANIMATION_HANDHELD);
    PlayLoop(sending ? kSending.from : kWorking.from, sending ? kSending.to : kWorking.to);
    StartTimer(kTimer, std::chrono::milliseconds(500));
    return true;
}

void OperationDialog::PrepareHistory() {
    images_ = win::LoadImageList(IDB_STATUS_IMAGES, kStatusImageWidth);
    const win::ListView history = Item<win::ListView>(IDC_HISTORY);
    history.SetImages(images_.get());
    history.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    const bool deleting = request_.kind == OperationKind::Delete;
    Item(IDC_OPERATION_LINE).SetText(TextOf(deleting ? 129 : 125));
    Item(IDC_TIME_LEFT).SetText(TextOf(text::kPreparingForDownload));
    Item(IDC_HISTORY_CAPTION).SetText(TextOf(deleting ? 163 : 137));
    switch (request_.listMode) {
        case ListMode::Loggers:
            history.AddColumn(TextOf(text::kIdColumn), win::Scaled(55));
            history.AddColumn(TextOf(text::kSiteNameColumn), win::Scaled(140));
            break;
        case ListMode::Sites:
            history.AddColumn(TextOf(text::kFileNameColumn), win::Scaled(110));
            history.AddColumn(TextOf(text::kPackColumn), win::Scaled(55));
            break;
        case ListMode::Both:
            history.AddColumn(TextOf(text::kIdColumn) + "/" + TextOf(text::kFileNameColumn), win::Scaled(110));
            history.AddColumn(TextOf(text::kPackColumn) + "/" + TextOf(text::kSiteNameColumn), win::Scaled(100));
            break;
    }
    history.AddColumn(TextOf(text::kStatusColumn), win::Scaled(200));
}

void OperationDialog::Refresh() {
    PostAction([this] { Repaint(); });
}

void OperationDialog::Finished(bool completed) {
    // A run that closes the dialog here closes it with the result held before; one that stays open is done.
    PostAction([this, completed] {
        OnFinished(completed);
        dialogResult_ = kDone;
    });
}

DateTime OperationDialog::Now() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return MakeDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

void OperationDialog::Repaint() {
    if (!model_) return;
    const std::string operationLine = model_->OperationLine();
    if (!operationLine.empty() || model_->Status() == OperationStatus::Idle) {
        Item(IDC_OPERATION_LINE).SetText(operationLine);
    }
    Item(IDC_ENTRY_LINE).SetText(model_->EntryLine(entryLine_));
    if (request_.kind == OperationKind::Interrogate) return;
    Item<win::ProgressBar>(IDC_OVERALL_BAR).SetPosition(model_->Progress(ProgressBar::Overall));
    Item<win::ProgressBar>(IDC_FILE_BAR).SetPosition(model_->Progress(ProgressBar::File));
    if (request_.kind == OperationKind::SendConfig) return;
    Item(IDC_TIME_LEFT).SetText(model_->TimeLeft());
    RefreshHistory();
}

void OperationDialog::RefreshHistory() {
    const win::ListView history = Item<win::ListView>(IDC_HISTORY);
    const auto& entries = model_->Entries();
    const auto window = HistoryRows(entries.size(), model_->Current());
    for (std::size_t k = window.start; k < window.end; ++k) {
        const HandheldEntry& entry = *entries[k];
        const auto data = reinterpret_cast<LPARAM>(&entry);
        std::optional<int> row;
        for (int r = 0; r < history.RowCount() && !row; ++r) {
            if (history.RowData(r) == data) row = r;
        }
        const std::string first = entry.isZkjSite ? entry.zkjKey.substr(std::min<std::size_t>(2, entry.zkjKey.size()))
                                                  : Sprintf("%04d", entry.loggerId);
        const std::string second = entry.isZkjSite ? entry.zkjKey.substr(0, 2) : entry.siteName;
        if (!row) {
            row = history.AddRow({first, second, entry.statusText}, ImageOf(entry), data);
            continue;
        }
        history.SetCell(*row, 0, first);
        history.SetCell(*row, 1, second);
        history.SetCell(*row, 2, entry.statusText);
        history.SetImage(*row, ImageOf(entry));
    }
}

void OperationDialog::OnFinished(bool completed) {
    const bool sending = request_.kind == OperationKind::SendConfig;
    if (!sending) EndLink();
    if (request_.kind == OperationKind::Read || request_.kind == OperationKind::Delete) RemoveTemporaryFolder();
    Item<win::Animation>(IDC_ANIMATION).Stop();
    Item<win::Animation>(IDC_ANIMATION).ShowFrame(0);
    Repaint();

    if (request_.kind == OperationKind::Interrogate) {
        if (completed) {
            found_ = model_->Entries();
            Close(kDone);
            return;
        }
        if (operation_ && operation_->CommunicationFailed()) {
            PlayLoop(kInterrogationFailed.from, kInterrogationFailed.to);
            Item(IDC_CLOSE_BUTTON).SetText(TextOf(text::kClose));
            dialogResult_ = kNoLink;
        }
        Close(dialogResult_);
        return;
    }
    if (!completed) {
        OnCancel();
        return;
    }
    Item(IDC_CLOSE_BUTTON).SetText(TextOf(text::kClose));
    Item(IDC_ENTRY_LINE).SetText("");
    Item<win::ProgressBar>(IDC_OVERALL_BAR).SetPosition(kFullProgress);
    ShowEnd(EndedWell(model_->Status()));
}

void OperationDialog::ShowEnd(bool ok) {
    if (request_.kind == OperationKind::SendConfig) {
        PlayLoop(ok ? kSent.from : kSendFailed.from, ok ? kSent.to : kSendFailed.to);
        return;
    }
    PlayLoop(ok ? kSucceeded.from : kFailed.from, ok ? kSucceeded.to : kFailed.to);
    if (ok) return;
    if (!detailsShown_) OpenHistory();
    SortHistory(2);
    Item<win::ListView>(IDC_HISTORY).ScrollTo(0);
}

void OperationDialog::EndLink() {
    if (listener_) {
        ListenToEngine(nullptr);
        listener_.reset();
    }
    if (operation_) operation_->Close();
}

void OperationDialog::OnCancel() {
    EndLink();
    if (request_.kind == OperationKind::Read || request_.kind == OperationKind::Delete) RemoveTemporaryFolder();
    Close(dialogResult_);
}

void OperationDialog::PlayLoop(int from, int to) const {
    Item<win::Animation>(IDC_ANIMATION).Play(from, to);
}

void OperationDialog::ResizeTo(int width, int height) {
    RECT units = win::RectAt(0, 0, width, height);
    MapDialogRect(Handle(), &units);
    RECT window{};
    RECT client{};
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    const int frameX = win::Width(window) - win::Width(client);
    const int frameY = win::Height(window) - win::Height(client);
    SetWindowPos(Handle(), nullptr, 0, 0, win::Width(units) + frameX, win::Height(units) + frameY,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void OperationDialog::OpenHistory() {
    ResizeTo(kDialogWidth, kOpenHeight);
    detailsShown_ = true;
    Item(IDC_DETAILS_TOGGLE).SetText(TextOf(text::kHideDetails));
    SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>((Style() & ~DS_MODALFRAME) | WS_THICKFRAME));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void OperationDialog::ToggleDetails() {
    if (!detailsShown_) {
        OpenHistory();
        return;
    }
    detailsShown_ = false;
    ResizeTo(kDialogWidth, collapsedHeight_);
    Item(IDC_DETAILS_TOGGLE).SetText(TextOf(text::kShowDetails));
    SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>((Style() & ~WS_THICKFRAME) | DS_MODALFRAME));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    MoveTo(Item(IDC_DETAILS_TOGGLE), detailsRect_.left, detailsRect_.top);
    MoveTo(Item(IDC_CLOSE_BUTTON), cancelRect_.left, cancelRect_.top);
    Item(IDC_HISTORY).SetBounds(listRect_);
}

void OperationDialog::Relayout() {
    if (!detailsShown_ || initialWindow_.right == 0) return;
    RECT now{};
    GetWindowRect(Handle(), &now);
    // The dialog may be made smaller than it opened, down to its collapsed size: the list shrinks with it.
    const int dx = win::Width(now) - win::Width(initialWindow_);
    const int dy = win::Height(now) - win::Height(initialWindow_);
    MoveTo(Item(IDC_DETAILS_TOGGLE), detailsRect_.left + dx, detailsRect_.top);
    MoveTo(Item(IDC_CLOSE_BUTTON), cancelRect_.left + dx, cancelRect_.top);
    Item(IDC_HISTORY)
        .SetBounds(win::RectAt(listRect_.left, listRect_.top, std::max(0, win::Width(listRect_) + dx),
                               std::max(0, win::Height(listRect_) + dy)));
}

void OperationDialog::SortHistory(int column) {
    if (!model_ || !HasEnded(model_->Status())) {
        win::ShowMessage(Handle(), TextOf(text::kSortOnlyWhenComplete), "", MB_OK | MB_ICONINFORMATION);
        return;
    }
    Item(IDC_HISTORY).Send(LVM_SORTITEMS, column, &CompareRows);
}

void OperationDialog::ShowSelectedDetails() {
    const win::ListView history = Item<win::ListView>(IDC_HISTORY);
    const auto row = history.Selection();
    if (!row) return;
    const auto* entry = reinterpret_cast<const HandheldEntry*>(history.RowData(*row));
    if (entry == nullptr || !HasFinalText(kTexts, entry->statusText)) return;
    DetailsDialog details(entry->details);
    details.RunModal(Handle());
}

bool OperationDialog::MakeTemporaryFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof path, path);
    if (length == 0 || length > sizeof path) return false;
    temporaryFolder_ = std::string(path) + kTemporaryName;
    win::Disk disk;
    if (!disk.EnsureFolder(temporaryFolder_)) return false;
    for (const auto& file : disk.List(temporaryFolder_, "*.*")) {
        if (!file.isFolder) disk.Remove(temporaryFolder_ + "\\" + file.name);
    }
    return true;
}

void OperationDialog::RemoveTemporaryFolder() {
    if (temporaryFolder_.empty()) return;
    win::Disk disk;
    for (const auto& file : disk.List(temporaryFolder_, "*.*")) {
        if (!file.isFolder) disk.Remove(temporaryFolder_ + "\\" + file.name);
    }
    RemoveDirectoryA(temporaryFolder_.c_str());
    temporaryFolder_.clear();
}

}  // namespace qarv::local
