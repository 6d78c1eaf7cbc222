#include "configeditor/ui/editor_frame.h"

#include <fmt/format.h>

#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "configeditor/res/ids.h"
#include "configeditor/ui/exit_dialog.h"
#include "configeditor/ui/paste_dialog.h"
#include "panels/contract/panel_contract.h"
#include "win/clipboard.h"
#include "win/disk.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::config {
namespace {

using panels::PanelCommand;

constexpr int kClientId = 1;
constexpr int kFirstChildId = 1000;
constexpr int kWindowMenu = 2;
constexpr std::uint8_t kKeepAtLoad = 0x08;    // Fresh from the logger.
constexpr std::uint8_t kKeepAtUpdate = 0x0A;  // And the names that the panels changed.
constexpr std::uint32_t kAccessSystem = 0x9B3C41A7;
constexpr std::uint32_t kAccessUser = 0x37E1B84C;
constexpr std::uint32_t kAccessNormal = 0x6A08C93B;

class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

}  // namespace

EditorFrame::EditorFrame(const std::optional<std::string>& imageFile)
    : imagePath_(imageFile.value_or(WorkingFilePath(win::ProgramFolder()))),
      offline_(imageFile.has_value()),
      workArea_(win::WorkArea()),
      clipboardFormat_(win::ClipboardFormat(panels::kEditorClipboardFormat)) {
    On(WM_CREATE, [this] {
        CLIENTCREATESTRUCT client{.hWindowMenu = GetSubMenu(GetMenu(handle_), kWindowMenu),
                                  .idFirstChild = kFirstChildId};
        client_ = CreateWindowExA(
            0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
            handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kClientId)), win::ThisModule(), &client);
        host_.emplace(*this, client_);
        return client_ != nullptr ? 0 : -1;
    });
    On(WM_CLOSE, [this] { Close(); });
    On(WM_DESTROY, [this] {
        if (host_) host_->CloseAll();
        PostQuitMessage(0);
    });
    AddCommands();
    AddCommandMessages();
}

LRESULT EditorFrame::Default(const win::Message& message) {
    return DefFrameProcA(handle_, client_, message.id, message.wParam, message.lParam);
}

void EditorFrame::AddCommands() {
    OnClick(ID_FILE_UPDATE, [this] { Update(); });
    OnClick(ID_FILE_START_STOP, [this] { StartStop(); });
    OnClick(ID_FILE_EXIT, [this] { Send(WM_CLOSE); });
    OnClick(ID_EDIT_COPY_TABLES, [this] { Copy(); });
    OnClick(ID_EDIT_PASTE_TABLES, [this] { Paste(); });
    OnClick(ID_WINDOW_TILE, [this] { win::WindowRef(client_).Send(WM_MDITILE, MDITILE_VERTICAL); });
    OnClick(ID_WINDOW_CASCADE, [this] { win::WindowRef(client_).Send(WM_MDICASCADE); });
    OnClick(ID_WINDOW_ARRANGE, [this] { win::WindowRef(client_).Send(WM_MDIICONARRANGE); });
    OnClick(ID_HELP_ABOUT, [this] { suite::CBrindAboutDlg().RunModal(handle_); });
    OnClick(ID_HELP_INDEX, [] {});
    OnClick(ID_FILE_READ_ALL, [] {});
    OnClick(ID_ACTIONS_ENABLE, [] {});
    OnClick(ID_ACTIONS_COMMS_FAILURE, [] {});
    // A panel's own menu commands go to the panel that is active.
    On(WM_COMMAND, [this](const win::Message& message) -> win::Reply {
        const int id = LOWORD(message.wParam);
        if (id < ID_FIRST_PANEL_COMMAND || id > ID_LAST_PANEL_COMMAND) return win::kUnhandled;
        const auto active = reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0));
        return active != nullptr ? SendMessageA(active, WM_COMMAND, message.wParam, message.lParam) : 0;
    });
}

void EditorFrame::AddCommandMessages() {
    On(suite::CommandMessage(), [this](const win::Message& message) -> win::Reply {
        const auto code = static_cast<std::uint32_t>(message.wParam);
        const auto parameter = static_cast<std::uint32_t>(message.lParam);
        switch (code) {
            case 300:
                if (parameter == kAccessSystem) {
                    accessLevel_ = 2, SetText(win::LoadText(IDS_TITLE_SYSTEM));
                } else if (parameter == kAccessUser) {
                    accessLevel_ = 1, SetText(win::LoadText(IDS_TITLE_USER));
                } else if (parameter == kAccessNormal) {
                    accessLevel_ = 0, SetText(win::LoadText(IDS_TITLE_NORMAL));
                } else {
                    SetText("");
                }
                return 0;
            case static_cast<std::uint32_t>(Command::Shutdown): DestroyFrame(); return 0;
            case static_cast<std::uint32_t>(Command::JobDone):
            case static_cast<std::uint32_t>(Command::JobFailed):
            case static_cast<std::uint32_t>(Command::JobContacting):
            case static_cast<std::uint32_t>(Command::JobTalking):
                if (requests_.Current().Exists()) requests_.Current().Send(message.id, message.wParam, message.lParam);
                return 0;
            case static_cast<std::uint32_t>(PanelCommand::TimeBaseChanged):
                if (host_) host_->SendToPanels(code, 0);
                return 0;
            default: return win::kUnhandled;
        }
    });
}

bool EditorFrame::Open(int show) {
    constexpr SIZE kFrameSize{640, 480};  // At 96 DPI.
    const RECT bounds =
        win::RectAt(workArea_.left, workArea_.top, win::Scaled(kFrameSize.cx), win::Scaled(kFrameSize.cy));
    if (!Create({.name = "Tunebench",
                 .style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_SAVEBITS,
                 .icon = IDI_TUNEBENCH,
                 .background = COLOR_BTNFACE},
                {.title = win::LoadText(IDS_APP_TITLE),
                 .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                 .bounds = bounds,
                 .menu = IDM_FRAME}))
        return false;
    ShowWindow(handle_, show);
    UpdateWindow(handle_);
    {
        const WaitCursor wait;
        if (!offline_ && !requests_.Send(kReadTablesJob, win::LoadText(IDS_LOCAL_TITLE), handle_)) {
            DestroyFrame();
            return false;
        }
        if (!Exists()) return false;
        if (!LoadPanels()) {
            Unsupported();
            return false;
        }
        KeepOnlyFlags(host_->Image(), kKeepAtLoad);
        if (const auto id = MasterLoggerId(host_->Image())) requests_.SetLoggerId(*id);
    }
    SetText(win::LoadText(IDS_TITLE_NORMAL));
    SetForegroundWindow(handle_);
    // The frame is announced once it holds its panels, before and after it is painted with them.
    const auto handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle_));
    suite::BroadcastCommand(Command::WindowOpened, handle);
    ShowWindow(handle_, show);
    UpdateWindow(handle_);
    suite::BroadcastCommand(Command::WindowOpened, handle);
    return true;
}

// The panels keep the places that the host gave them. Tiling them would only move them: a panel has a fixed size,
// and the MDI client moves such a window into its strip without making it smaller, onto the next one.
bool EditorFrame::LoadPanels() {
    if (host_->Load(imagePath_) != LoadResult::Loaded) return false;
    host_->Place(workArea_);
    return true;
}

void EditorFrame::Unsupported() {
    win::ShowWarning(handle_, win::LoadText(IDS_UNSUPPORTED), win::LoadText(IDS_APP_TITLE));
    DestroyFrame();
}

void EditorFrame::DestroyFrame() {
    if (Exists()) DestroyWindow(handle_);
}

void EditorFrame::Update() {
    if (!host_->HasImage()) return;
    imagePath_ = WorkingFilePath(win::ProgramFolder());
    // A working file that could not be written would start the job from an empty image.
    if (!host_->WriteWorkingFile()) return;
    const std::string title = win::FormatText(IDS_SITE_TITLE, host_->Image().SiteName());
    if (!requests_.Send(kReadTablesJob, title, handle_) || !Exists()) return;
    host_->CloseAll();
    if (!LoadPanels()) {
        Unsupported();
        return;
    }
    KeepOnlyFlags(host_->Image(), kKeepAtUpdate);
}

void EditorFrame::StartStop() {
    if (!host_->HasImage() || !RunExitDialog(true)) return;
    win::RunWaitingMessages();
    Update();
}

void EditorFrame::Close() {
    if (host_->HasImage() && !RunExitDialog(false)) return;
    host_->CloseAll();
    DestroyWindow(handle_);
}

bool EditorFrame::RunExitDialog(bool startStop) {
    LoggerImage& image = host_->Image();
    image.header = host_->HeaderAtLoad();
    ExitDialog dialog(startStop, image.IsVsk(), AnyTableModified(image),
                      [this](const ExitChoices& choices, HWND owner) { return SendExitJob(choices, owner); });
    return dialog.RunModal(handle_) == IDOK;
}

bool EditorFrame::SendExitJob(const ExitChoices& choices, HWND owner) {
    const std::string workingFile = WorkingFilePath(win::ProgramFolder());
    imagePath_ = workingFile;
    // A request goes only with the whole image in the working file.
    if (!host_->WriteWorkingFile()) return false;
    const bool vsk = host_->Image().IsVsk();
    const auto job = ExitJob(choices, host_->IsLibraryLoaded(vsk, ProfileLibraryKind(vsk)));
    if (job && !requests_.Send(*job, win::LoadText(IDS_LOCAL_TITLE), owner)) return false;
    win::Disk().Remove(workingFile);
    return true;
}

std::string EditorFrame::ClipboardDescription() const {
    return win::FormatText(IDS_CLIPBOARD_TEXT, host_->Image().SiteName(), requests_.LoggerId());
}

void EditorFrame::Copy() const {
    if (!host_->HasImage()) return;
    const std::string description = ClipboardDescription();
    Bytes text(description.begin(), description.end());
    text.push_back(0);
    const auto block = host_->Block();
    if (!block) return;
    win::CopyToClipboardIfFree(handle_, {{clipboardFormat_, *block}, {CF_TEXT, text}});
}

void EditorFrame::Paste() {
    const auto refuse = [this] {
        win::ShowError(handle_, win::LoadText(IDS_NO_CLIPBOARD), win::LoadText(IDS_APP_TITLE));
    };
    if (!host_->HasImage() || !win::ClipboardHas(clipboardFormat_)) return refuse();
    const auto bytes = win::ReadClipboard(handle_, clipboardFormat_);
    const auto clipboard = bytes ? ReadLoggerImage(*bytes) : std::nullopt;
    // Another family's tables mean nothing to this logger, whatever their kinds.
    if (!clipboard || !CanPasteInto(host_->Image(), *clipboard)) return refuse();
    const auto text = win::ReadClipboard(handle_, CF_TEXT);
    std::string description;
    if (text) description.assign(text->begin(), std::find(text->begin(), text->end(), std::uint8_t{0}));

    std::vector<std::string> lines;
    std::vector<PanelTable> tables;
    for (const LoggerTable& table : clipboard->tables) {
        std::string line;
        for (const PanelEntry& panel : host_->Panels())
            if (panel.kind == table.kind) {
                line = PanelHost::AskName(panel.window, static_cast<std::uint32_t>(PanelCommand::StrategyName));
                break;
            }
        lines.push_back(line.empty() ? win::FormatText(IDS_STRATEGY, table.kind) : line);
        tables.push_back({table.kind, table.number});
    }
    const win::OwnedGlobal clipboardImage = win::ToGlobal(*bytes);
    PasteDialog dialog(description, lines, tables,
                       [&](const std::vector<PanelTable>& selected) { PasteTables(clipboardImage.get(), selected); });
    if (dialog.RunModal(handle_) != 1) return;
    imagePath_ = WorkingFilePath(win::ProgramFolder());
    if (!host_->WriteWorkingFile()) return;
    host_->CloseAll();
    if (!LoadPanels()) Unsupported();
}

void EditorFrame::PasteTables(HGLOBAL clipboardImage, const std::vector<PanelTable>& selected) {
    std::vector<PanelTable> windows;
    for (const PanelEntry& panel : host_->Panels()) windows.push_back({panel.kind, panel.number});
    for (const PasteStep& step : PlanPaste(selected, windows)) {
        const PanelEntry& target = host_->Panels().at(step.window);
        std::string strategy =
            PanelHost::AskName(target.window, static_cast<std::uint32_t>(PanelCommand::StrategyName));
        if (strategy.empty()) strategy = win::FormatText(IDS_STRATEGY, target.kind);
        std::string name = PanelHost::AskName(target.window, static_cast<std::uint32_t>(PanelCommand::TableName));
        if (name.empty()) name = win::FormatText(IDS_DATA_TABLE, step.targetNumber);
        const std::string question = win::FormatText(IDS_PASTE_QUESTION, strategy, name);
        if (win::ShowMessage(GetActiveWindow(), question, win::LoadText(IDS_APP_TITLE),
                             MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            continue;
        panels::PanelPasteBlock block{clipboardImage, static_cast<std::uint8_t>(step.sourceNumber)};
        SendMessageA(target.window, suite::CommandMessage(), static_cast<WPARAM>(PanelCommand::Paste),
                     reinterpret_cast<LPARAM>(&block));
    }
}

}  // namespace qarv::config
