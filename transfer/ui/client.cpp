// The client's frame: how it is made, its commands and notices, and the way back to a working connection.
#include "transfer/ui/client.h"

#include <algorithm>
#include <utility>

#include "common/base/text.h"
#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "common/suite/help.h"
#include "common/suite/ini_profile.h"
#include "common/suite/programs.h"
#include "common/suite/settings.h"
#include "transfer/core/error_answers.h"
#include "transfer/core/store_image.h"
#include "transfer/res/ids.h"
#include "transfer/ui/main_frame.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::transfer {
namespace {

enum ChildId {
    kConnectTools = 59392,
    kStatusBar,
    kRebar = 59419,
    kTransferTools,
};

}  // namespace

MainFrame::SelectFilesBar::SelectFilesBar(MainFrame& frame) : Dialog(IDD_SELECT_FILES) {
    OnClick(IDC_NEXT, [&frame] { frame.RunTransfer(); });
}

void MainFrame::SelectFilesBar::ShowConnection(ConnectionMode mode) const {
    ShowItems({IDC_SERIAL_ICON}, mode == ConnectionMode::Serial);
    ShowItems({IDC_LOCAL_ICON}, mode != ConnectionMode::Serial);
}

MainFrame::MainFrame(SiteList& sites, Connection connection)
    : sites_(sites),
      connection_(std::move(connection)),
      events_(*this, [this](Notice notice, std::intptr_t argument) { OnNotice(notice, argument); }) {
    AddCommands();
    win::RouteCommands(*this, [this] { return Chain(); });
    On(WM_SIZE, [this] { Arrange(); });
    OnNotify(kRebar, RBN_HEIGHTCHANGE, [this] { Arrange(); });  // The user moved a band to another row.

    // A keyboard user comes back to the pane that last had the focus.
    On(WM_SETFOCUS, [this] {
        const HWND panes[] = {treeView_.Handle(), files_.Handle(), transfers_.Handle()};
        const HWND pane = panes[static_cast<int>(activePane_)];
        if (pane != nullptr) SetFocus(pane);
    });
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
        [this] { return win::CommandState{.enabled = activePane_ == Pane::Files && !files_.SelectedRows().empty()}; });
    commands_.Add(
        ID_REMOVE, [this] { RemoveSelected(); },
        [this] {
            return win::CommandState{.enabled = activePane_ == Pane::Transfers && !transfers_.SelectedRows().empty()};
        });
    commands_.Add(
        ID_EDIT_ID, [this] { EditSelectedId(); },
        [this] {
            return win::CommandState{.enabled =
                                         activePane_ == Pane::Transfers && transfers_.SelectedRows().size() == 1};
        });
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
    link_ = std::make_unique<Link>(pc_.LinkServices(), events_);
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

// Tab and Shift+Tab go round the frame's stops in reading order: the Next button above, the folder tree, the file
// list and the transfer list. The frame itself is no dialog, so nothing else would move the focus between them.
// The stops are in the order of Pane after the Next button.
bool MainFrame::TabToNextPane(bool back) const {
    const HWND stops[] = {bar_.Item(IDC_NEXT).Handle(), treeView_.Handle(), files_.Handle(), transfers_.Handle()};
    const HWND focus = GetFocus();
    const auto count = static_cast<int>(std::size(stops));
    int at = -1;
    for (int index = 0; index < count; ++index) {
        if (focus != nullptr && (focus == stops[index] || IsChild(stops[index], focus))) at = index;
    }
    if (at < 0) {
        // No stop has the focus, as after the window that held it has gone: Tab starts at the pane last used.
        SetFocus(stops[1 + static_cast<int>(activePane_)]);
        return true;
    }
    for (int step = 1; step < count; ++step) {
        const HWND next = stops[((at + (back ? -step : step)) % count + count) % count];
        if (IsWindowVisible(next) && IsWindowEnabled(next)) {
            SetFocus(next);
            return true;
        }
    }
    return true;
}

bool MainFrame::TakeKey(const MSG& message) {
    // With the focus nowhere, the system gives the active window its keys as system keys.
    const bool key = message.message == WM_KEYDOWN || (message.message == WM_SYSKEYDOWN && GetFocus() == nullptr &&
                                                       (GetKeyState(VK_MENU) & 0x8000) == 0);
    if (key && message.wParam == VK_TAB && GetAncestor(message.hwnd, GA_ROOT) == Handle() &&
        (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        return TabToNextPane((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    }
    // The frame is no dialog, so Alt and the Next button's letter would reach only the menu bar.
    if (message.message == WM_SYSCHAR && GetAncestor(message.hwnd, GA_ROOT) == Handle()) {
        const win::WindowRef next = bar_.Item(IDC_NEXT);
        if (next.IsEnabled() && AccessKeyOf(next.Text()) == ToLower(static_cast<char>(message.wParam))) {
            PostMessageA(next.Handle(), BM_CLICK, 0, 0);
            return true;
        }
    }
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
        connection_.mode,
        TreeServices{*link_, pc_.clock, pc_.disk, pc_.drives, events_, [](int code, std::uint32_t parameter) {
                         suite::BroadcastCommand(static_cast<qarv::Command>(code), parameter, suite::Audience::Sibling);
                     }});
}

void MainFrame::OnNotice(Notice notice, std::intptr_t argument) {
    switch (notice) {
        case Notice::Activity: ShowActivity(static_cast<LinkActivity>(argument)); return;
        case Notice::SessionOpened:  // A peer's session, which this copy serves.
        case Notice::SessionEnded: ShowServingSession(Handle(), notice == Notice::SessionOpened); return;
        case Notice::Error: OnError(static_cast<int>(argument)); return;
        case Notice::StatusChanged:
            if (progress_ != nullptr) progress_->OnStatus(argument);
            return;
        case Notice::TransferEnded:
            if (progress_ != nullptr) progress_->OnEnded(argument);
            return;
        case Notice::EntryChanged: OnEntryNotice(argument, false); return;
        case Notice::ListingEnded: OnEntryNotice(argument, true); return;
        default: return;
    }
}

// "SD" while sending, "RD" while receiving, in the status bar's second pane.
void MainFrame::ShowActivity(LinkActivity activity) {
    switch (activity) {
        case LinkActivity::Idle: statusBar_.SetPartText(1, ""); return;
        case LinkActivity::Receiving: statusBar_.SetPartText(1, win::LoadText(IDS_RECEIVING)); return;
        case LinkActivity::Sending: statusBar_.SetPartText(1, win::LoadText(IDS_SENDING)); return;
    }
}

void MainFrame::OnError(int kind) {
    const FrameAnswer answer = FrameAnswerTo(kind);
    switch (answer.reaction) {
        case FrameReaction::None: return;
        case FrameReaction::EndProgram:
            ShowStopMessage(Handle(), win::FormatText(answer.text, kind));
            Destroy();
            return;
        case FrameReaction::TellRetry: ShowStopMessage(Handle(), win::LoadText(answer.text)); return;
        case FrameReaction::ConnectAgain: Recover(answer.text); return;
    }
}

void MainFrame::Recover(int text) {
    // Errors that come while the user chooses anew are of the connection being replaced.
    if (recovering_) return;
    // The page's transfer is on the same link: the page ends first, with its own result.
    if (progress_ != nullptr) {
        pendingRecovery_ = text;
        return;
    }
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

bool MainFrame::StartTransfer(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return false;
    AddMissingSite(*entry);
    tree_->StartTransfer(id, Folders());
    return true;
}

// A site that the database cannot tell of, or that it refuses to add, stops nothing: the file is still transferred.
void MainFrame::AddMissingSite(const EntryView& entry) {
    const SiteList::Lookup found = sites_.Find(entry.targetId);
    if (found.failed || found.name) return;
    const std::optional<DataFileHeader> header = entry.Header();
    const std::string protocol = ProtocolNameOf(
        tree_->Image(entry.id), suite::IniProfile(suite::IniSettings(win::ProgramFolder() + "qarv.ini")));
    sites_.Add(entry.targetId, header ? header->site : "", protocol);
}

void MainFrame::OpenTarget(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return;
    const std::optional<int> channel = ChannelOfName(entry->name);
    if (!channel) return;
    const StoreFolders folders = Folders();
    const std::string path = TargetPath(folders, entry->targetId, *channel);
    // The PC's own program for data files comes first; where it has none, the suite's Graph shows the file.
    if (win::OpenDocument(Handle(), path) || suite::Start(suite::Program::Graph, fmt::format(R"("{}")", path))) return;
    win::ShowWarning(Handle(), win::FormatText(IDS_GRAPH_NOT_OPENED, path), win::LoadText(IDS_TITLE));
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
    const std::optional<int> pending = std::exchange(pendingRecovery_, std::nullopt);
    if (result == ProgressPage::kFinished) {
        transfers_.Clear();
        UpdateNextButton();
    }
    if (result != ProgressPage::kLinkBroken) {
        // A listing that lost the connection while the page was open is told now; the page's own loss tells it below.
        if (pending) Recover(*pending);
        return;
    }
    ShowStopMessage(Handle(), win::LoadText(IDS_LINK_FAILED));
    const ConnectionMode mode = connection_.mode;
    if (!RunConnectionWizard(Handle(), false, connection_)) {
        Destroy();
        return;
    }
    Reconnected(mode, false);
}

void RunClient(const win::SingleInstance& instance, SiteList& sites, Connection connection) {
    MainFrame frame(sites, std::move(connection));
    if (!frame.Open()) return;
    instance.Publish(frame.Handle());
    frame.RunMessageLoop();
}

}  // namespace qarv::transfer
