#include "graph/ui/main_frame.h"

#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "common/suite/help.h"
#include "graph/core/line_texts.h"
#include "graph/ui/line_dragging.h"
#include "win/message_loop.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

enum ChildId { kToolbar = 59392, kStatusBar, kSplitter = 59648, kLineList, kGraphPane };

constexpr int kFirstListHeight = 55;
constexpr std::uint32_t kAnyWindow = 0xFFFF;
constexpr int kShutDownTimer = 1;

// In the order of their pictures; 0 is a gap.
constexpr int kToolbarCommands[] = {ID_ZOOM_OUT_XY,
                                    ID_ZOOM_OUT_X,
                                    ID_ZOOM_OUT_Y,
                                    0,
                                    ID_MOVE_LEFT,
                                    ID_MOVE_UP,
                                    ID_MOVE_DOWN,
                                    ID_MOVE_RIGHT,
                                    0,
                                    ID_STATE_RECALL,
                                    ID_STATE_SET,
                                    0,
                                    ID_SCALE_MONTH,
                                    ID_SCALE_WEEK,
                                    ID_SCALE_DAY,
                                    ID_SCALE_4_HOURS,
                                    ID_SCALE_2_HOURS,
                                    0,
                                    ID_AUTOSCALE,
                                    0,
                                    ID_ADD_INFO_COLUMN,
                                    0,
                                    ID_ADD_LINE,
                                    ID_REMOVE_LINE};

// Answers the frontmost dialog or message box of this thread in the way that changes nothing.
void CancelFrontDialog() {
    for (const win::WindowRef window : win::TopLevelWindows()) {
        const bool isOurs = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
        const bool isDialog = MAKEINTATOM(GetClassLongPtrA(window, GCW_ATOM)) == WC_DIALOG;
        if (!isOurs || !isDialog || !window.IsVisible() || !window.IsEnabled()) continue;
        window.Post(WM_COMMAND, window.Item(IDCANCEL) ? IDCANCEL : window.Item(IDNO) ? IDNO : IDOK);
        return;
    }
}

}  // namespace

CMainFrame::CMainFrame(CGraphApp& app, CGraphDoc& doc)
    : workspace_{app, doc, *this}, doc_(doc), preview_(workspace_, [this](bool print) {
          ClosePreview();
          if (print) Post(WM_COMMAND, ID_PRINT);
      }) {
    AddCommands();
    AddHandlers();
}

bool CMainFrame::Create() {
    if (!Window::Create({.name = "QarvGraphFrame", .icon = IDR_GRAPH, .background = COLOR_BTNFACE},
                        {.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN})) {
        return false;
    }
    workspace_.app.SetMainWindow(Handle());
    UseMenu(IDR_GRAPH);
    if (!CreateBars() || !CreatePanes()) return false;
    Arrange();
    suite::BroadcastCommand(Command::WindowOpened, suite::RequesterBits(Handle()));
    files_.New();
    return true;
}

int CMainFrame::RunMessageLoop() {
    return win::RunMessageLoop(
        {.filter = [this](MSG& message) { return TakeKey(message); }, .idle = [this] { OnIdle(); }});
}

void CMainFrame::Redraw() {
    graphPane_.Redraw();
    MarkModified();
}

void CMainFrame::MarkModified() {
    files_.Ole().SetChanged();
}

void CMainFrame::NotifyGraphChanged() {
    suite::BroadcastCommand(Command::GraphChanged, suite::PackWindow(Handle()));
}

void CMainFrame::AddCommands() {
    const auto toggleStatusBar = [this] {
        statusBar_.Show(!statusBar_.IsShown());
        Arrange();
    };
    commands_.Add(ID_VIEW_STATUS_BAR, toggleStatusBar,
                  [this] { return win::CommandState{.checked = statusBar_.IsShown()}; });
    commands_.Add(
        ID_VIEW_TOOLBAR, [this] { toolbar_.Show(!toolbar_.IsShown()); },
        [this] { return win::CommandState{.checked = toolbar_.IsShown()}; });
    for (const int id : {ID_NEXT_PANE, ID_PREVIOUS_PANE}) commands_.Add(id, [this] { splitter_.FocusOtherPane(); });
    commands_.Add(ID_PRINT, [this] { PrintGraph(workspace_); });
    commands_.Add(ID_PRINT_PREVIEW, [this] { OpenPreview(); });
    commands_.Add(ID_PRINT_SETUP, [this] { workspace_.app.Printer().RunSetupDialog(Handle()); });
    commands_.Add(ID_HELP_CONTENTS, [this] { suite::ShowHelp(Handle(), suite::Program::Graph); });
    commands_.Add(ID_ABOUT, [this] { suite::CBrindAboutDlg().RunModal(Handle()); });
    commands_.Add(ID_EXIT, [this] { ShutDown(); });
}

void CMainFrame::AddHandlers() {
    win::RouteCommands(*this, [this] { return Chain(); });
    Observe(WM_INITMENUPOPUP,
            [this](const win::Message& m) { files_.FitRecentItems(reinterpret_cast<HMENU>(m.wParam)); });
    On(suite::CommandMessage(), [this](const win::Message& message) { return OnSuiteCommand(message); });
    OnHelp([this] { suite::ShowHelp(Handle(), suite::Program::Graph); });
    OnTimer(kShutDownTimer, [this] { ShutDown(); });
    On(WM_SIZE, [this] { Arrange(); });
    On(WM_SETFOCUS, [this] { IsPreviewing() ? preview_.Focus() : activePane_.Focus(); });
    On(WM_SYSCOLORCHANGE, [this] { RefillLineList(); });
    On(WM_CLOSE, [this] { IsPreviewing() ? ClosePreview() : ShutDown(); });
    On(WM_DESTROY, [] { PostQuitMessage(0); });
}

bool CMainFrame::CreateBars() {
    win::ToolbarOptions buttons{.id = kToolbar, .bitmap = IDB_TOOLBAR};
    for (const int command : kToolbarCommands) buttons.buttons.push_back({command});
    return toolbar_.Create(*this, win::LoadText(IDS_TOOLS), buttons, [this] { Arrange(); }) &&
           statusBar_.Create(*this, kStatusBar, win::LoadText(IDS_READY));
}

bool CMainFrame::CreatePanes() {
    if (!splitter_.Create(Handle(), kSplitter) || !lineList_.Create(splitter_, kLineList) ||
        !graphPane_.Create(splitter_, kGraphPane)) {
        return false;
    }
    splitter_.SetPanes(lineList_.Window(), graphPane_);
    splitter_.SetFirstSize(win::Scaled(kFirstListHeight));
    splitter_.OnNotify(kLineList, LVN_BEGINDRAG, [this] {
        if (const auto row = lineList_.SelectedRow()) DragLine(splitter_, *row->line, doc_.Env().dataFolder);
    });

    const DropActions actions{[this](const std::string& path) { files_.Open(path); },
                              [this](const std::vector<std::string>& paths) { lineCommands_.AddFiles(paths); }};
    for (win::MessageTarget* pane : {&lineList_.Window(), static_cast<win::MessageTarget*>(&graphPane_)}) {
        AcceptFileDrops(*pane, actions);
        pane->Observe(WM_SETFOCUS, [this, pane] { activePane_ = *pane; });
    }
    activePane_ = graphPane_;
    return true;
}

// Every command works whichever pane has the focus.
win::CommandChain CMainFrame::Chain() const {
    if (IsPreviewing()) return {};
    return {&commands_, &graphPane_.Commands(), &lineCommands_, &documentCommands_, &files_};
}

void CMainFrame::Arrange() {
    if (!splitter_.Exists() || IsIconic(Handle())) return;
    const RECT area = toolbar_.Arrange(statusBar_.Arrange(ClientBounds()));

    // The preview shows the page of the graph pane, which must keep its size.
    (IsPreviewing() ? static_cast<win::WindowRef>(preview_) : splitter_).SetBounds(area);
}

void CMainFrame::UseMenu(int id) {
    const win::OwnedMenu before(GetMenu(Handle()));
    SetMenu(Handle(), win::LoadMenuResource(id).release());
    keys_ = LoadAcceleratorsA(win::ThisModule(), MAKEINTRESOURCEA(id));
}

void CMainFrame::ShowCaption() const {
    constexpr std::size_t kLongestTitle = 99;
    SetText(win::LoadText(IDS_APPLICATION) + " - " + doc_.title.substr(0, kLongestTitle));
}

void CMainFrame::OpenPreview() {
    if (!preview_.Exists() && !preview_.Create(Handle())) return;
    menuInPreview_.reset(GetMenu(Handle()));
    hadToolbar_ = toolbar_.IsShown();
    splitter_.Show(false);
    SetMenu(Handle(), nullptr);
    toolbar_.Show(false);
    preview_.Refresh();
    preview_.Show();
    preview_.Focus();
}

void CMainFrame::ClosePreview() {
    if (!IsPreviewing()) return;
    preview_.Show(false);
    toolbar_.Show(hadToolbar_);
    SetMenu(Handle(), menuInPreview_.get());
    win::HandedOver(menuInPreview_);  // To the frame, again.
    Arrange();
    splitter_.Show();
    activePane_.Focus();
}

LRESULT CMainFrame::OnSuiteCommand(const win::Message& message) {
    switch (Command{LOWORD(message.wParam)}) {
        case Command::DataChanged:
            dataChanges_.insert(static_cast<std::uint32_t>(message.lParam));
            Post(WM_NULL);  // Wakes the message loop, in case the command was sent.
            return 0;
        case Command::GraphQuery: return kGraphAnswer;
        case Command::Shutdown: ShutDown(); return 1;
        default: ShowCaption(); return 1;
    }
}

bool CMainFrame::TakeKey(MSG& message) const {
    if (win::WindowRef(message.hwnd).Root() != Handle() || graphPane_.IsDragging()) return false;
    return IsPreviewing() ? preview_.TakeKey(message) : TranslateAcceleratorA(Handle(), keys_, &message) != 0;
}

// Only the outermost message loop comes here, so no dialog, menu or drag out of the window is open.
void CMainFrame::OnIdle() {
    if (!Exists() || graphPane_.IsDragging()) return;
    win::Guarded([this] {
        ReloadChangedData();
        toolbar_.Buttons().Update(Chain());
        files_.Ole().SendChanges();
    });
}

void CMainFrame::ReloadChangedData() {
    const std::size_t lines = doc_.AllLines().size();
    bool reloaded = false;
    while (!dataChanges_.empty()) reloaded |= doc_.OnDataChanged(dataChanges_.extract(dataChanges_.begin()).value());
    if (!reloaded) return;
    RefillLineList();
    if (IsPreviewing()) preview_.Refresh();
    if (doc_.AllLines().size() != lines) NotifyGraphChanged();
}

void CMainFrame::RefillLineList() {
    lineList_.Refill();
    Redraw();
}

void CMainFrame::ShowNewGraph() {
    ShowCaption();
    RefillLineList();
    suite::BroadcastCommand(Command::WindowOpened, kAnyWindow);
}

void CMainFrame::ShowPointerReadout(Point point) {
    const auto time = doc_.columns.Has(Column::ValueAtPointer) ? PointerTime(doc_, point) : std::nullopt;
    if (!time) return;
    statusBar_.SetPartText(0, win::FormatText(IDS_POINTER_POSITION, time->hour, time->minute, time->second, time->day,
                                              MonthName(workspace_.app, time->month), time->year));
    lineList_.FillPointerValues(*time);
}

void CMainFrame::ShutDown() {
    if (!Exists()) return;
    if (!IsEnabled()) {
        CancelFrontDialog();
        StartTimer(kShutDownTimer, 100ms);
        return;
    }
    StopTimer(kShutDownTimer);
    EndMenu();
    files_.Close();
    Destroy();
}

}  // namespace qarv::graph
