#include "transfer/ui/client.h"

#include <shellapi.h>

#include <algorithm>

#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "common/suite/help.h"
#include "common/suite/ini_profile.h"
#include "common/suite/settings.h"
#include "transfer/core/store_image.h"
#include "transfer/res/ids.h"
#include "transfer/ui/row_texts.h"
#include "transfer/ui/system.h"
#include "win/clipboard.h"
#include "win/com_port.h"
#include "win/commands.h"
#include "win/controls.h"
#include "win/data_object.h"
#include "win/disk.h"
#include "win/drag_drop.h"
#include "win/list_view.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/rebar.h"
#include "win/screen.h"
#include "win/splitter.h"
#include "win/status_bar.h"
#include "win/system_clock.h"
#include "win/toolbar.h"
#include "win/tree_view.h"

namespace qarv::transfer {

std::optional<RowTexts> RowTextsOf(const EntryView& entry, const std::string& invalidText) {
    if (entry.state != EntryState::Read) return std::nullopt;
    const std::optional<DataFileHeader> header = entry.Header();
    if (!header || !IsListedStrategy(header->strategy)) return RowTexts{.site = invalidText, .image = 2};
    const DateTime& s = header->start;
    return RowTexts{.site = header->site,
                    .measurand = header->measurand,
                    .units = header->units,
                    .start = Sprintf("%2d %3.3s %04d %02d:%02d:%02d", int{s.day}, std::string(MonthName(s.month)),
                                     int{s.year}, int{s.hour}, int{s.minute}, int{s.second}),
                    .image = 1};
}

namespace {

enum ChildId {
    kConnectTools = 59392,
    kStatusBar,
    kRebar = 59419,
    kTransferTools,
    kOuterSplitter = 59648,
    kInnerSplitter,
    kTree,
    kFiles,
    kTransfers
};

constexpr int kLargestSiteId = 9999;

// The animation's frames: dots travel while files are transferred; at the end it shows how it went.
constexpr int kFirstRunningFrame = 6;
constexpr int kLastRunningFrame = 43;
constexpr int kFailedFrame = 44;
constexpr int kSucceededFrame = 54;

// Reads "%ld" as the id field does: blanks, a sign and digits; none when there is no number.
std::optional<long> ReadId(const std::string& text) {
    const std::optional<std::int64_t> number = LeadingInteger(text);
    if (!number) return std::nullopt;
    return static_cast<long>(*number);
}

class SelectIdDialog final : public win::Dialog {
public:
    SelectIdDialog(SiteList& sites, std::string fileName, std::string siteName, int& id)
        : Dialog(IDD_SELECT_ID),
          sites_(sites),
          fileName_(std::move(fileName)),
          siteName_(std::move(siteName)),
          id_(id) {
        OnEdit(IDC_CHOSEN_ID, [this] { LookUp(); });
    }

protected:
    void OnInit() override {
        SetDlgItemTextA(Handle(), IDC_FILE_NAME, fileName_.c_str());
        SetDlgItemTextA(Handle(), IDC_PROPOSED_SITE, siteName_.c_str());
        const std::string id = fmt::format("{:04d}", id_);
        SetDlgItemTextA(Handle(), IDC_PROPOSED_ID, id.c_str());
        SetDlgItemTextA(Handle(), IDC_CHOSEN_ID, id.c_str());
        LookUp();
        FocusItem(IDC_CHOSEN_ID);  // What the user is here for; the id is selected, so typing replaces it.
    }

    void OnOk() override {
        LookUp();
        if (id_ < 1 || id_ > kLargestSiteId) {
            MessageBoxA(Handle(), win::LoadText(IDS_ID_RANGE).c_str(), win::LoadText(IDS_TITLE).c_str(),
                        MB_OK | MB_ICONSTOP);
            return;
        }
        Close(IDOK);
    }

private:
    void LookUp() {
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

    SiteList& sites_;
    std::string fileName_;
    std::string siteName_;
    int& id_;
};

class MainFrame;

// The files being transferred, one after the other, with their states.
class ProgressPage final : public win::Dialog {
public:
    enum Result { kAborted = 0, kFinished = 1, kLinkBroken = 2 };

    ProgressPage(MainFrame& frame, std::vector<EntryId> entries);

    void OnStatus(EntryId id);
    void OnEnded(EntryId id);

protected:
    void OnCreate() override;
    void OnCancel() override { Close(finished_ ? kFinished : kAborted); }
    void OnOk() override { OnCancel(); }

private:
    [[nodiscard]] std::optional<int> RowOf(EntryId id) const;
    void StartNext();
    void StartCurrent();
    void UpdateViewGraph() const;
    void ShowFailure(int row, int error);

    MainFrame& frame_;
    std::vector<EntryId> entries_;
    std::size_t current_ = 0;
    bool finished_ = false;
    bool errorSeen_ = false;
    win::OwnedImageList pictures_;
};

class MainFrame final : public win::Window {
public:
    MainFrame(SiteList& sites, Connection connection);
    ~MainFrame() override;

    [[nodiscard]] bool Open();
    int RunMessageLoop();

    SourceTree& Tree() { return *tree_; }
    [[nodiscard]] std::string Text(int id) const { return win::LoadText(id); }
    [[nodiscard]] bool StartTransfer(EntryId id);
    void OpenTarget(EntryId id);

private:
    void AddCommands();
    [[nodiscard]] int ActivityPaneWidth() const;
    [[nodiscard]] bool MakeTools(win::Toolbar& tools, int id, int bitmap,
                                 const std::vector<std::pair<int, int>>& buttons);
    [[nodiscard]] bool CreatePanes();
    void Arrange();
    void OnNotice(Notice notice, std::intptr_t argument);
    void OnError(int kind);
    void Recover(int text);
    void Reconnected(ConnectionMode previousMode, bool forceReopen);
    void StartClient(bool force);
    void ShowFolders();
    void FillTree(EntryId id, HTREEITEM item, bool isRoot);
    [[nodiscard]] HTREEITEM ItemOf(EntryId id) const;
    void FillFileList(EntryId folder, bool reread);
    void UpdateFileRow(EntryId file);
    void SetRowTexts(const win::ListView& list, int row, const EntryView& entry, int firstColumn) const;
    void OnTreeSelection();
    void Refresh();
    void Reconnect();
    void AddSelectedFiles();
    void AddEntries(const std::vector<EntryId>& entries);
    [[nodiscard]] bool EditTargetId(EntryId id);
    void EditSelectedId();
    void RemoveSelected();
    void RunTransfer();
    void UpdateNextButton() const;
    void DropVanishedTransfers();
    void DragSelectedFiles();
    void SortFiles(int column);
    void AcceptFileDrops();
    [[nodiscard]] std::optional<std::vector<EntryId>> SelectedReadFiles() const;
    [[nodiscard]] bool TakeKey(const MSG& message);
    [[nodiscard]] win::CommandChain Chain() const { return {&commands_}; }
    [[nodiscard]] StoreFolders Folders() const;

    SiteList& sites_;
    Connection connection_;
    win::ComPorts ports_;
    win::SystemClock clock_;
    win::Disk disk_;
    SystemDrives drives_;
    WindowEvents events_;
    std::unique_ptr<Link> link_;
    std::unique_ptr<SourceTree> tree_;
    win::CommandTable commands_;
    win::Rebar rebar_;
    win::Toolbar connectTools_;
    win::Toolbar transferTools_;
    win::StatusBar statusBar_;
    win::Splitter outer_{win::Splitter::Split::Rows};
    win::Splitter inner_{win::Splitter::Split::Columns};
    win::TreeView treeView_;
    win::ListView files_;
    win::ListView transfers_;
    win::Subclass transfersTarget_;
    win::OwnedImageList drivePictures_;
    win::OwnedImageList filePictures_;
    std::map<EntryId, HTREEITEM> treeItems_;
    EntryId shownFolder_ = 0;
    bool programmaticChange_ = false;
    ProgressPage* progress_ = nullptr;
    bool recovering_ = false;

    class SelectFilesBar final : public win::Dialog {
    public:
        explicit SelectFilesBar(MainFrame& frame) : Dialog(IDD_SELECT_FILES) {
            OnClick(IDC_NEXT, [&frame] { frame.RunTransfer(); });
        }
        void ShowConnection(ConnectionMode mode) const {
            ShowItems({IDC_SERIAL_ICON}, mode == ConnectionMode::Serial);
            ShowItems({IDC_LOCAL_ICON}, mode != ConnectionMode::Serial);
        }
    };
    SelectFilesBar bar_{*this};
    bool barUsable_ = true;
};

// Progress page

ProgressPage::ProgressPage(MainFrame& frame, std::vector<EntryId> entries)
    : Dialog(IDD_TRANSFERRING), frame_(frame), entries_(std::move(entries)) {
    OnClick(IDC_VIEW_GRAPH, [this] {
        const win::ListView list(Item(IDC_TRANSFER_LIST));
        if (const std::optional<int> row = list.Selection())
            frame_.OpenTarget(static_cast<EntryId>(list.RowData(*row)));
    });
    OnNotify(IDC_TRANSFER_LIST, LVN_ITEMCHANGED, [this] { UpdateViewGraph(); });
}

void ProgressPage::OnCreate() {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    pictures_ = win::LoadImageList(IDB_PROGRESS, 16);
    list.SetImages(pictures_.get());
    const std::vector<std::pair<int, int>> columns = {{IDS_COLUMN_ID, 80},        {IDS_COLUMN_STATUS, 180},
                                                      {IDS_COLUMN_FILE, 200},     {IDS_COLUMN_SITE, 140},
                                                      {IDS_COLUMN_MEASURAND, 70}, {IDS_COLUMN_COMMENTS, 500}};
    for (const auto& [title, width] : columns) list.AddColumn(win::LoadText(title), win::Scaled(width));
    for (const EntryId id : entries_) {
        const std::optional<EntryView> entry = frame_.Tree().View(id);
        if (!entry) continue;
        const int row =
            list.AddRow({fmt::format("{:04d}", entry->targetId), win::LoadText(IDS_PENDING), entry->name}, 0, id);
        if (const std::optional<RowTexts> texts = RowTextsOf(*entry, win::LoadText(IDS_INVALID_FILE))) {
            list.SetCell(row, 3, texts->site);
            list.SetCell(row, 4, texts->measurand);
        }
        frame_.Tree().SetStatus(id, TransferStatus::Pending);
    }
    UpdateViewGraph();
    const win::Animation animation(Item(IDC_ANIMATION));
    animation.Open(IDA_TRANSFER);
    animation.Play(kFirstRunningFrame, kLastRunningFrame);
    current_ = 0;
    StartCurrent();
}

std::optional<int> ProgressPage::RowOf(EntryId id) const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    for (int row = 0; row < list.RowCount(); ++row) {
        if (static_cast<EntryId>(list.RowData(row)) == id) return row;
    }
    return std::nullopt;
}

void ProgressPage::OnStatus(EntryId id) {
    const std::optional<int> row = RowOf(id);
    const std::optional<EntryView> entry = frame_.Tree().View(id);
    if (!row || !entry) return;
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    struct Shown {
        int text;
        int image;
    };
    std::optional<Shown> shown;
    switch (entry->status) {
        case TransferStatus::Pending: list.SetCell(*row, 1, win::LoadText(IDS_PENDING)); break;
        case TransferStatus::Communicating: shown = Shown{IDS_COMMUNICATING, 3}; break;
        case TransferStatus::ReadingData: shown = Shown{IDS_READING_DATA, 3}; break;
        case TransferStatus::ReadingImage: shown = Shown{IDS_READING_LGR, 3}; break;
        case TransferStatus::Completed: shown = Shown{IDS_COMPLETED, 1}; break;
        case TransferStatus::Failed: shown = Shown{IDS_ERROR, 2}; break;
    }
    if (shown) {
        list.SetCell(*row, 1, win::LoadText(shown->text));
        list.SetImage(*row, shown->image);
    }
    UpdateViewGraph();
}

void ProgressPage::ShowFailure(int row, int error) {
    int message = 0;
    switch (error) {
        case kNoFolder:
        case kNoBracket:
        case kNoChannel: message = IDS_BAD_NAME; break;
        case kStrategyInvalid: message = IDS_BAD_STRATEGY; break;
        case kStrategiesDiffer: message = IDS_STRATEGIES_DIFFER; break;
        case kRatesDiffer: message = IDS_RATES_DIFFER; break;
        case kRangesDiffer: message = IDS_RANGES_DIFFER; break;
        case kOffsetsDiffer: message = IDS_OFFSETS_DIFFER; break;
        case kTargetNotWritten: message = IDS_CREATE_FAILED; break;
        case kGapTooLong: message = IDS_GAP_TOO_LONG; break;
        default: message = IDS_PROTOCOL_FAULT; break;
    }
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    const std::string text = win::LoadText(message);
    list.SetCell(row, 1, win::LoadText(IDS_ERROR) + Sprintf(" : %s (%d)", text, error));
    list.SetCell(row, 5, text);
    list.SetImage(row, 2);
}

void ProgressPage::OnEnded(EntryId id) {
    // A file of an earlier, aborted page may still end: it is not this page's.
    if (finished_ || current_ >= entries_.size() || entries_[current_] != id) return;
    const std::optional<EntryView> entry = frame_.Tree().View(id);
    const std::optional<int> row = RowOf(id);
    if (!entry || !row) return;
    const int error = entry->error;
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    switch (error) {
        case kNoError:
            list.SetCell(*row, 1, win::LoadText(IDS_COMPLETED));
            list.SetCell(*row, 5,
                         FormatComment(entry->comment, win::LoadText(IDS_NO_NEW_DATA), win::LoadText(IDS_TRANSFERRED),
                                       win::LoadText(IDS_WITH_GAP)));
            list.SetImage(*row, 1);
            break;
        case kLinkNotHad:
        case kNoImageMemory:
            ShowStopMessage(Handle(), win::FormatText(IDS_CRITICAL, error));
            DestroyWindow(GetParent(Handle()));
            return;
        case kNoStartReply:
        case kNoLengthReply:
        case kEventTailBroken:
        case kSamplesUnread:
        case kEventsUnread:
        case kNoImageLengthReply:
        case kImageUnread: Close(kLinkBroken); return;
        default:
            if (error < 101 || error > 124) {
                ShowStopMessage(Handle(), win::LoadText(IDS_UNKNOWN_ERROR));
                return;
            }
            errorSeen_ = true;
            ShowFailure(*row, error);
            break;
    }
    StartNext();
    UpdateViewGraph();
}

void ProgressPage::StartNext() {
    ++current_;
    StartCurrent();
}

// A file that a listing has removed since it was queued is passed over.
void ProgressPage::StartCurrent() {
    for (; current_ < entries_.size(); ++current_) {
        if (frame_.StartTransfer(entries_[current_])) return;
    }
    finished_ = true;
    SetDlgItemTextA(Handle(), IDCANCEL, win::LoadText(IDS_OK).c_str());
    const win::Animation animation(Item(IDC_ANIMATION));
    animation.Stop();
    if (errorSeen_) {
        animation.ShowFrame(kFailedFrame);
    } else {
        animation.Play(kSucceededFrame, kSucceededFrame + 1);
    }
}

void ProgressPage::UpdateViewGraph() const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    bool completed = false;
    if (const std::optional<int> row = list.Selection()) {
        const std::optional<EntryView> entry = frame_.Tree().View(static_cast<EntryId>(list.RowData(*row)));
        completed = entry && entry->status == TransferStatus::Completed && entry->error == kNoError;
    }
    EnableWindow(Item(IDC_VIEW_GRAPH).Handle(), completed);
}

// Main frame

MainFrame::MainFrame(SiteList& sites, Connection connection)
    : sites_(sites),
      connection_(std::move(connection)),
      events_(*this, [this](Notice notice, std::intptr_t argument) { OnNotice(notice, argument); }) {
    AddCommands();
    win::RouteCommands(*this, [this] { return Chain(); });
    On(WM_SIZE, [this] { Arrange(); });
    OnNotify(kRebar, RBN_HEIGHTCHANGE, [this] { Arrange(); });  // The user moved a band to another row.

    On(WM_DESTROY, [] { PostQuitMessage(0); });
    On(WM_SETCURSOR, [this](const win::Message& message) -> win::Reply {
        if (link_ == nullptr || !link_->IsBusy() || LOWORD(message.lParam) != HTCLIENT) return win::kUnhandled;
        SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
        return TRUE;
    });
    OnHelp([this] { suite::ShowHelp(Handle(), suite::Program::Transfer); });
}

MainFrame::~MainFrame() {
    // The threads that wait for a reply give up at once when the link stops, so they are joined without delay.
    if (link_) link_->Stop();
    tree_.reset();
    link_.reset();
}

StoreFolders MainFrame::Folders() const {
    return ReadStoreFolders(suite::IniProfile(suite::IniSettings::WinIni()));
}

void MainFrame::AddCommands() {
    commands_.Add(ID_EXIT, [this] { Destroy(); });
    commands_.Add(ID_REFRESH, [this] { Refresh(); });
    commands_.Add(ID_RECONNECT, [this] { Reconnect(); });
    commands_.Add(
        ID_ADD, [this] { AddSelectedFiles(); },
        [this] { return win::CommandState{.enabled = !files_.SelectedRows().empty()}; });
    commands_.Add(
        ID_REMOVE, [this] { RemoveSelected(); },
        [this] { return win::CommandState{.enabled = !transfers_.SelectedRows().empty()}; });
    commands_.Add(
        ID_EDIT_ID, [this] { EditSelectedId(); },
        [this] { return win::CommandState{.enabled = transfers_.SelectedRows().size() == 1}; });
    commands_.Add(ID_HELP_CONTENTS, [this] { suite::ShowHelp(Handle(), suite::Program::Transfer); });
    commands_.Add(ID_ABOUT, [this] { suite::CBrindAboutDlg().RunModal(Handle()); });
}

bool MainFrame::Open() {
    if (!Create({.name = "QARVLiteExportClient", .icon = IDI_TRANSFER, .background = COLOR_BTNFACE},
                {.title = win::LoadText(IDS_TITLE),
                 .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                 .menu = IDR_MAINFRAME})) {
        return false;
    }
    if (!rebar_.Create(Handle(), kRebar, 0) ||
        !MakeTools(connectTools_, kConnectTools, IDB_CONNECT_TOOLS,
                   {{ID_RECONNECT, IDS_RECONNECT_LABEL}, {ID_REFRESH, IDS_REFRESH_LABEL}}) ||
        !MakeTools(transferTools_, kTransferTools, IDB_TRANSFER_TOOLS,
                   {{ID_ADD, IDS_ADD_LABEL}, {ID_REMOVE, IDS_REMOVE_LABEL}, {ID_EDIT_ID, IDS_EDIT_ID_LABEL}}) ||
        !statusBar_.Create(*this, kStatusBar, "")) {
        return false;
    }
    statusBar_.SetExtraParts({ActivityPaneWidth()});
    if (!CreatePanes() || !bar_.Create(Handle())) return false;
    rebar_.AddBand(bar_.Handle());
    bar_.ShowConnection(connection_.mode);
    UpdateNextButton();
    link_ = std::make_unique<Link>(LinkEnvironment{ports_, clock_, disk_, drives_, DefaultDataFolder}, events_);
    ShowWindow(Handle(), SW_SHOWNORMAL);
    Arrange();
    StartClient(false);
    return true;
}

// As wide as the text "SD RD" in the status bar's font, with the pane's margins.
int MainFrame::ActivityPaneWidth() const {
    const std::string text = win::LoadText(IDS_ACTIVITY_WIDTH);
    const HDC context = GetDC(statusBar_.Handle());
    const HGDIOBJ before = SelectObject(context, reinterpret_cast<HFONT>(statusBar_.Send(WM_GETFONT)));
    SIZE size{};
    GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(context, before);
    ReleaseDC(statusBar_.Handle(), context);
    return size.cx + win::Scaled(12);
}

// Flat buttons with their labels under the pictures, in a band of the rebar.
bool MainFrame::MakeTools(win::Toolbar& tools, int id, int bitmap, const std::vector<std::pair<int, int>>& buttons) {
    win::ToolbarOptions options{.id = id, .bitmap = bitmap, .pictureWidth = 25, .buttonSize = SIZE{60, 45}};
    for (const auto& [command, label] : buttons) options.buttons.push_back({command, win::LoadText(label)});
    if (!tools.Create(*this, options)) return false;
    const SIZE size = tools.IdealSize();
    SetWindowPos(tools.Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    rebar_.AddBand(tools.Handle());
    return true;
}

bool MainFrame::CreatePanes() {
    if (!outer_.Create(Handle(), kOuterSplitter) || !inner_.Create(outer_.Handle(), kInnerSplitter)) return false;
    treeView_ = win::TreeView(win::CreateControl(
        WC_TREEVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                       .parent = inner_.Handle(),
                       .id = kTree}));
    files_ = win::ListView(
        win::CreateControl(WC_LISTVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                                   LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_SHAREIMAGELISTS,
                                          .parent = inner_.Handle(),
                                          .id = kFiles}));
    transfers_ = win::ListView(win::CreateControl(
        WC_LISTVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                                LVS_SINGLESEL | LVS_SORTASCENDING | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS,
                       .parent = outer_.Handle(),
                       .id = kTransfers}));
    if (!treeView_ || !files_ || !transfers_) return false;
    drivePictures_ = win::LoadImageList(IDB_DRIVES, 16);
    filePictures_ = win::LoadImageList(IDB_FILES, 16);
    treeView_.SetImages(drivePictures_.get());
    files_.SetImages(filePictures_.get());
    transfers_.SetImages(filePictures_.get());
    files_.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    transfers_.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    for (const auto& [title, width] : std::vector<std::pair<int, int>>{{IDS_COLUMN_FILE, 120},
                                                                       {IDS_COLUMN_SITE, 140},
                                                                       {IDS_COLUMN_MEASURAND, 70},
                                                                       {IDS_COLUMN_UNITS, 55},
                                                                       {IDS_COLUMN_START, 120}}) {
        files_.AddColumn(win::LoadText(title), win::Scaled(width));
    }
    for (const auto& [title, width] : std::vector<std::pair<int, int>>{{IDS_COLUMN_ID, 80},
                                                                       {IDS_COLUMN_FILE, 200},
                                                                       {IDS_COLUMN_SITE, 140},
                                                                       {IDS_COLUMN_MEASURAND, 70},
                                                                       {IDS_COLUMN_UNITS, 55},
                                                                       {IDS_COLUMN_START, 120}}) {
        transfers_.AddColumn(win::LoadText(title), win::Scaled(width));
    }
    inner_.SetPanes(treeView_, files_);
    inner_.SetFirstSize(win::Scaled(200));
    inner_.SetMinimumSize(20);
    outer_.SetPanes(inner_, transfers_);
    outer_.SetMinimumSize(20);

    inner_.OnNotify<NMTREEVIEWA>(kTree, TVN_ITEMEXPANDINGA, [this](NMTREEVIEWA& change) -> win::Reply {
        if (!programmaticChange_ && (change.action & TVE_EXPAND) != 0) {
            const EntryId id = static_cast<EntryId>(change.itemNew.lParam);
            if (tree_ && tree_->Contains(id)) tree_->StartWork(id, {.tree = true});
        }
        return FALSE;
    });
    inner_.OnNotify(kTree, TVN_SELCHANGEDA, [this] { OnTreeSelection(); });
    inner_.OnNotify(kFiles, LVN_BEGINDRAG, [this] { DragSelectedFiles(); });
    inner_.OnNotify<NMLISTVIEW>(kFiles, LVN_COLUMNCLICK, [this](NMLISTVIEW& click) { SortFiles(click.iSubItem); });
    AcceptFileDrops();
    outer_.OnNotify<NMITEMACTIVATE>(kTransfers, NM_RCLICK, [this](NMITEMACTIVATE& click) {
        if (transfers_.SelectedRows().size() != 1) return;
        POINT point = click.ptAction;
        ClientToScreen(transfers_.Handle(), &point);
        win::ShowContextMenu(Handle(), IDM_TRANSFER_LIST, point);
    });
    return true;
}

void MainFrame::Arrange() {
    if (!outer_.Exists() || IsIconic(Handle())) return;
    const RECT area = rebar_.Arrange(statusBar_.Arrange(ClientBounds()));
    const int height = area.bottom - area.top;
    outer_.SetFirstSize(std::max({height / 5 * 3, height - 300, 20}));
    outer_.SetBounds(area);
}

int MainFrame::RunMessageLoop() {
    return win::RunMessageLoop({.filter = [this](MSG& message) { return TakeKey(message); },
                                .idle =
                                    [this] {
                                        connectTools_.Update(Chain());
                                        transferTools_.Update(Chain());
                                    }});
}

bool MainFrame::TakeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    if (message.wParam == VK_F5 && GetAncestor(message.hwnd, GA_ROOT) == Handle()) {
        Refresh();
        return true;
    }
    if (message.hwnd != transfers_.Handle()) return false;
    if (message.wParam == VK_DELETE) {
        RemoveSelected();
        return true;
    }
    if (message.wParam == VK_RETURN) {
        EditSelectedId();
        return true;
    }
    if (message.wParam == VK_APPS && transfers_.SelectedRows().size() == 1) {
        const RECT bounds = transfers_.ScreenBounds();
        win::ShowContextMenu(Handle(), IDM_TRANSFER_LIST, {bounds.left + 5, bounds.top + 5});
        return true;
    }
    return false;
}

void MainFrame::StartClient(bool force) {
    link_->SetPort(connection_.mode == ConnectionMode::Serial ? connection_.port : "", force);
    tree_.reset();
    treeView_.Clear();
    treeItems_.clear();
    files_.Clear();
    shownFolder_ = 0;
    tree_ = std::make_unique<SourceTree>(
        connection_.mode, TreeServices{*link_, disk_, drives_, events_, [](int code, std::uint32_t parameter) {
                                           suite::BroadcastCommand(static_cast<qarv::Command>(code), parameter,
                                                                   suite::Audience::Sibling);
                                       }});
}

void MainFrame::OnNotice(Notice notice, std::intptr_t argument) {
    switch (notice) {
        case Notice::Activity: {
            const int text = argument == 1 ? IDS_RECEIVING : argument == 2 ? IDS_SENDING : 0;
            statusBar_.SetPartText(1, text != 0 ? win::LoadText(text) : "");
            return;
        }
        case Notice::SessionOpened:  // A peer's session, which this copy serves.
            EnableWindow(Handle(), FALSE);
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return;
        case Notice::SessionEnded:
            EnableWindow(Handle(), TRUE);
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return;
        case Notice::Error: OnError(static_cast<int>(argument)); return;
        case Notice::StatusChanged:
            if (progress_ != nullptr) progress_->OnStatus(argument);
            return;
        case Notice::TransferEnded:
            if (progress_ != nullptr) progress_->OnEnded(argument);
            return;
        case Notice::EntryChanged:
        case Notice::ListingEnded: break;
        default: return;
    }
    if (!tree_ || !tree_->Contains(argument)) return;  // Of a tree that a reconnection replaced.
    const EntryId id = argument;
    const bool ended = notice == Notice::ListingEnded;
    ShowFolders();
    const EntryView entry = *tree_->View(id);
    if (entry.work.tree) {
        if (const HTREEITEM item = ItemOf(id)) {
            programmaticChange_ = true;
            treeView_.Expand(item);
            programmaticChange_ = false;
        }
    }
    if (entry.work.list) {
        // The requests are cleared first, so that those of the header reading that filling the list starts stay; the
        // re-read flag goes to that reading.
        ended ? tree_->ClearRequests(id) : tree_->ClearListRequest(id);
        FillFileList(id, entry.work.reread);
    } else if (entry.work.headers) {
        if (ended) tree_->ClearRequests(id);
        UpdateFileRow(id);
    } else if (ended) {
        tree_->ClearRequests(id);
    }
    if (ended) DropVanishedTransfers();
    if (tree_->SelectDefault()) {
        if (const std::optional<EntryId> folder = tree_->FindByPath(tree_->DefaultPath())) {
            tree_->ClearSelectDefault();
            ShowFolders();
            if (const HTREEITEM item = ItemOf(*folder)) treeView_.Select(item);
        }
    }
}

void MainFrame::OnError(int kind) {
    switch (kind) {
        case kListingLinkNotHad:
        case kLinkNotHadAgain:
            ShowStopMessage(Handle(), win::FormatText(IDS_CRITICAL, kind));
            Destroy();
            return;
        case 5:
        case 8:
        case 12:
        case 14: ShowStopMessage(Handle(), win::LoadText(IDS_RETRY)); return;
        case 2:
        case 3:
        case 4:
        case 7:
        case 10:
        case 11:
        case 13: Recover(IDS_LINK_FAILED); return;
        case kPortDoesNotOpen: Recover(IDS_PORT_FAILED); return;
        default: return;
    }
}

void MainFrame::Recover(int text) {
    // The page ends with its own result first; and errors that come while the user chooses anew are of the
    // connection being replaced.
    if (progress_ != nullptr || recovering_) return;
    const struct Recovering {
        bool& flag;
        explicit Recovering(bool& f) : flag(f) { flag = true; }
        ~Recovering() { flag = false; }
    } recovering(recovering_);
    rebar_.ShowBand(bar_.Handle(), false);
    ShowStopMessage(Handle(), win::LoadText(text));
    const ConnectionMode mode = connection_.mode;
    if (!RunConnectionWizard(Handle(), false, connection_)) {
        Destroy();
        return;
    }
    rebar_.ShowBand(bar_.Handle(), true);
    Reconnected(mode, true);
}

// After the wizard of a recovery: in the same mode the tree and the lists stay as they are and the port is opened
// anew; the entries keep the mode they were made with, so another mode makes everything anew.
void MainFrame::Reconnected(ConnectionMode previousMode, bool forceReopen) {
    bar_.ShowConnection(connection_.mode);
    if (connection_.mode != previousMode || !tree_) {
        transfers_.Clear();
        UpdateNextButton();
        StartClient(forceReopen);
        return;
    }
    link_->SetPort(connection_.mode == ConnectionMode::Serial ? connection_.port : "", forceReopen);
    tree_->SetUpRootAgain();
}

HTREEITEM MainFrame::ItemOf(EntryId id) const {
    const auto found = treeItems_.find(id);
    return found == treeItems_.end() ? nullptr : found->second;
}

void MainFrame::ShowFolders() {
    if (tree_) FillTree(tree_->Root(), TVI_ROOT, true);
}

// Brings the items under an item into line with the entry's folders.
void MainFrame::FillTree(EntryId id, HTREEITEM item, bool isRoot) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return;
    treeItems_[id] = item;
    std::vector<HTREEITEM> kept;
    const std::vector<HTREEITEM> existing = treeView_.ChildrenOf(item);
    for (const EntryId childId : entry->children) {
        const std::optional<EntryView> child = tree_->View(childId);
        if (!child || child->type != EntryType::Folder) continue;
        HTREEITEM childItem = nullptr;
        for (const HTREEITEM candidate : existing) {
            if (static_cast<EntryId>(treeView_.DataOf(candidate)) == childId) childItem = candidate;
        }
        if (childItem == nullptr) {
            int image = 3;
            int selected = 4;
            if (isRoot) {
                static constexpr int kDriveImages[] = {0, 1, 5, 2};
                image = selected = kDriveImages[static_cast<int>(child->driveKind)];
            }
            childItem = treeView_.Add(item, {.text = child->name,
                                             .image = image,
                                             .selectedImage = selected,
                                             .data = childId,
                                             .expandable = child->state != EntryState::Read});
            TreeView_SortChildren(treeView_.Handle(), item, FALSE);
        }
        kept.push_back(childItem);
        FillTree(childId, childItem, false);
    }
    if (!isRoot && kept.empty() && entry->state == EntryState::Read) {
        TVITEMA button{.mask = TVIF_CHILDREN, .hItem = item, .cChildren = 0};
        TreeView_SetItem(treeView_.Handle(), &button);
    }
    for (const HTREEITEM candidate : existing) {
        if (std::ranges::find(kept, candidate) == kept.end()) treeView_.Remove(candidate);
    }
}

void MainFrame::SetRowTexts(const win::ListView& list, int row, const EntryView& entry, int firstColumn) const {
    const std::optional<RowTexts> texts = RowTextsOf(entry, Text(IDS_INVALID_FILE));
    if (!texts) return;
    list.SetCell(row, firstColumn, texts->site);
    list.SetCell(row, firstColumn + 1, texts->measurand);
    list.SetCell(row, firstColumn + 2, texts->units);
    list.SetCell(row, firstColumn + 3, texts->start);
    list.SetImage(row, texts->image);
}

void MainFrame::FillFileList(EntryId folder, bool reread) {
    const std::optional<EntryView> entry = tree_->View(folder);
    if (!entry) return;
    shownFolder_ = folder;
    files_.Clear();
    int inserted = 0;
    for (const EntryId childId : entry->children) {
        const std::optional<EntryView> child = tree_->View(childId);
        if (!child || child->type != EntryType::DataFile || !EndsWithNoCase(child->name, ".DAT")) continue;
        const int row = files_.AddRow({child->name}, 0, childId);
        SetRowTexts(files_, row, *child, 1);
        ++inserted;
    }
    if (inserted > 0) tree_->StartWork(folder, {.headers = true, .reread = reread});
}

void MainFrame::UpdateFileRow(EntryId file) {
    const std::optional<EntryView> entry = tree_->View(file);
    if (!entry) return;
    for (int row = 0; row < files_.RowCount(); ++row) {
        if (static_cast<EntryId>(files_.RowData(row)) == file) SetRowTexts(files_, row, *entry, 1);
    }
}

void MainFrame::OnTreeSelection() {
    const HTREEITEM item = treeView_.Selection();
    if (item == nullptr || !tree_) return;
    const EntryId id = static_cast<EntryId>(treeView_.DataOf(item));
    if (tree_->Contains(id)) tree_->StartWork(id, {.list = true});
}

void MainFrame::Refresh() {
    const HTREEITEM item = treeView_.Selection();
    if (item == nullptr || !tree_) return;
    const EntryId id = static_cast<EntryId>(treeView_.DataOf(item));
    if (tree_->Contains(id)) tree_->StartWork(id, {.list = true, .reread = true});
}

void MainFrame::Reconnect() {
    if (link_->IsLinkBusy()) return;
    Connection connection = connection_;
    if (!RunConnectionWizard(Handle(), false, connection)) return;
    connection_ = connection;
    bar_.ShowConnection(connection_.mode);
    transfers_.Clear();
    UpdateNextButton();
    StartClient(false);
}

// None when a selected file has not been read yet: then nothing is added or dragged.
std::optional<std::vector<EntryId>> MainFrame::SelectedReadFiles() const {
    std::vector<EntryId> entries;
    for (const int row : files_.SelectedRows()) {
        const EntryId id = static_cast<EntryId>(files_.RowData(row));
        const std::optional<EntryView> entry = tree_->View(id);
        if (!entry || entry->state != EntryState::Read) return std::nullopt;
        entries.push_back(id);
    }
    return entries;
}

void MainFrame::AddSelectedFiles() {
    if (const std::optional<std::vector<EntryId>> entries = SelectedReadFiles()) AddEntries(*entries);
}

struct FileOrder {
    SourceTree& tree;
    int column;
};

// By the column's field, ignoring case, or by the start.
int CALLBACK CompareFiles(LPARAM first, LPARAM second, LPARAM context) {
    const FileOrder& by = *reinterpret_cast<const FileOrder*>(context);
    const std::optional<EntryView> a = by.tree.View(static_cast<EntryId>(first));
    const std::optional<EntryView> b = by.tree.View(static_cast<EntryId>(second));
    if (!a || !b) return 0;
    if (by.column == 0) return CompareNoCase(a->name, b->name);
    const std::optional<DataFileHeader> x = a->Header();
    const std::optional<DataFileHeader> y = b->Header();
    if (!x || !y) return 0;
    switch (by.column) {
        case 1: return CompareNoCase(x->site, y->site);
        case 2: return CompareNoCase(x->measurand, y->measurand);
        case 3: return CompareNoCase(x->units, y->units);
        default: {
            const auto difference = (x->start - y->start).count();
            return difference < 0 ? -1 : difference > 0 ? 1 : 0;
        }
    }
}

// The order is not kept for rows that come later.
void MainFrame::SortFiles(int column) {
    FileOrder order{*tree_, column};
    ListView_SortItems(files_.Handle(), CompareFiles, reinterpret_cast<LPARAM>(&order));
}

// The drag carries the entries' ids, which only this program's transfer list takes.
UINT EntriesFormat() {
    static const UINT format = win::ClipboardFormat("QARVLite_IES");
    return format;
}

void MainFrame::DragSelectedFiles() {
    const std::optional<std::vector<EntryId>> entries = SelectedReadFiles();
    if (!entries || entries->empty()) return;
    ByteWriter payload;
    payload.U32(static_cast<std::uint32_t>(entries->size()));
    for (const EntryId id : *entries) payload.U32(static_cast<std::uint32_t>(id));
    const auto data = win::MakeCom<win::DataObject>();
    data->Formats().OfferBytes(EntriesFormat(), payload.Take());
    win::DragData(*data, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

void MainFrame::AcceptFileDrops() {
    transfersTarget_.Attach(transfers_.Handle());
    const auto accepts = [](IDataObject& data) { return win::ReadData(data, EntriesFormat()).has_value(); };
    const auto take = [this](IDataObject& data) {
        const std::optional<Bytes> payload = win::ReadData(data, EntriesFormat());
        if (!payload) return;
        ByteReader in(*payload);
        const std::uint32_t count = in.U32();
        if (!in.Ok() || count > in.Remaining() / 4) return;
        std::vector<EntryId> entries(count);
        for (EntryId& id : entries) id = in.U32();
        // The id dialog waits for the user, who should not hold up the drag's source meanwhile.
        PostAction([this, entries] { AddEntries(entries); });
    };
    win::AcceptDrops(transfersTarget_, accepts, take);
}

bool MainFrame::EditTargetId(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return false;
    const qarv::suite::IniSettings winIni = qarv::suite::IniSettings::WinIni();
    struct WinIniProfile final : Profile {
        explicit WinIniProfile(const suite::IniSettings& ini) : ini_(ini) {}
        std::string Text(const std::string& section, const std::string& key) const override {
            return ini_.Text(section, key).value_or("");
        }
        std::vector<std::string> Keys(const std::string& section) const override { return ini_.Keys(section); }
        bool SetText(const std::string&, const std::string&, const std::string&) override { return false; }
        bool Remove(const std::string&, const std::string&) override { return false; }
        const suite::IniSettings& ini_;
    };
    int targetId = tree_->ProposedTargetId(id, WinIniProfile(winIni));
    const std::optional<DataFileHeader> header = entry->Header();
    if (SelectIdDialog(sites_, entry->fullPath, header ? header->site : "", targetId).RunModal(Handle()) != IDOK) {
        return false;
    }
    tree_->SetTargetId(id, targetId);
    return true;
}

void MainFrame::AddEntries(const std::vector<EntryId>& entries) {
    for (const EntryId id : entries) {
        bool listed = false;
        for (int row = 0; row < transfers_.RowCount(); ++row) {
            listed = listed || static_cast<EntryId>(transfers_.RowData(row)) == id;
        }
        const std::optional<EntryView> entry = tree_->View(id);
        if (listed || !entry || entry->type != EntryType::DataFile) continue;
        if (!EditTargetId(id)) break;
        const EntryView chosen = *tree_->View(id);
        const int row = transfers_.AddRow({fmt::format("{:04d}", chosen.targetId), chosen.name}, 0, id);
        SetRowTexts(transfers_, row, chosen, 2);
    }
    UpdateNextButton();
}

void MainFrame::EditSelectedId() {
    const std::vector<int> rows = transfers_.SelectedRows();
    if (rows.size() != 1) return;
    const EntryId id = static_cast<EntryId>(transfers_.RowData(rows[0]));
    if (EditTargetId(id)) transfers_.SetCell(rows[0], 0, fmt::format("{:04d}", tree_->View(id)->targetId));
}

void MainFrame::RemoveSelected() {
    std::vector<int> rows = transfers_.SelectedRows();
    std::ranges::sort(rows, std::greater<>());
    for (const int row : rows) transfers_.RemoveRow(row);
    UpdateNextButton();
}

// The rows of files that a listing no longer reports: the file is gone from the source.
void MainFrame::DropVanishedTransfers() {
    for (int row = transfers_.RowCount() - 1; row >= 0; --row) {
        if (!tree_->Contains(static_cast<EntryId>(transfers_.RowData(row)))) transfers_.RemoveRow(row);
    }
    UpdateNextButton();
}

void MainFrame::UpdateNextButton() const {
    EnableWindow(bar_.Item(IDC_NEXT).Handle(), transfers_.RowCount() > 0);
}

bool MainFrame::StartTransfer(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return false;
    // The site is added to the database when it is missing; a database error stops nothing.
    const SiteList::Lookup found = sites_.Find(entry->targetId);
    if (!found.failed && !found.name) {
        const std::optional<DataFileHeader> header = entry->Header();
        const suite::IniSettings qarvIni(win::ProgramFolder() + "qarv.ini");
        struct QarvIni final : Profile {
            explicit QarvIni(const suite::IniSettings& ini) : ini_(ini) {}
            std::string Text(const std::string& section, const std::string& key) const override {
                return ini_.Text(section, key).value_or("");
            }
            std::vector<std::string> Keys(const std::string& section) const override { return ini_.Keys(section); }
            bool SetText(const std::string&, const std::string&, const std::string&) override { return false; }
            bool Remove(const std::string&, const std::string&) override { return false; }
            const suite::IniSettings& ini_;
        };
        (void)sites_.Add(entry->targetId, header ? header->site : "",
                         ProtocolNameOf(tree_->Image(id), QarvIni(qarvIni)));
    }
    tree_->StartTransfer(id, Folders());
    return true;
}

void MainFrame::OpenTarget(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return;
    const std::optional<int> channel = ChannelOfName(entry->name);
    if (!channel) return;
    const StoreFolders folders = Folders();
    const std::string path = TargetPath(folders, entry->targetId, *channel);
    ShellExecuteA(Handle(), "open", path.c_str(), nullptr, folders.data.c_str(), SW_SHOWNORMAL);
}

void MainFrame::RunTransfer() {
    if (!barUsable_) return;
    std::vector<EntryId> entries;
    entries.reserve(static_cast<std::size_t>(transfers_.RowCount()));
    for (int row = 0; row < transfers_.RowCount(); ++row)
        entries.push_back(static_cast<EntryId>(transfers_.RowData(row)));
    if (entries.empty()) return;
    barUsable_ = false;
    EnableWindow(bar_.Handle(), FALSE);
    ProgressPage page(*this, entries);
    progress_ = &page;
    const int result = page.RunModal(Handle());
    progress_ = nullptr;
    if (!IsWindow(Handle())) return;
    // The bar is usable again whatever the outcome, so that another transfer can start.
    EnableWindow(bar_.Handle(), TRUE);
    barUsable_ = true;
    if (result == ProgressPage::kFinished) {
        transfers_.Clear();
        UpdateNextButton();
    } else if (result == ProgressPage::kLinkBroken) {
        ShowStopMessage(Handle(), Text(IDS_LINK_FAILED));
        const ConnectionMode mode = connection_.mode;
        if (!RunConnectionWizard(Handle(), false, connection_)) {
            Destroy();
            return;
        }
        Reconnected(mode, false);
    }
}

}  // namespace

void RunClient(const win::SingleInstance& instance, SiteList& sites, Connection connection) {
    MainFrame frame(sites, std::move(connection));
    if (!frame.Open()) return;
    instance.Publish(frame.Handle());
    frame.RunMessageLoop();
}

}  // namespace qarv::transfer
