#include "local/ui/pages.h"

#include <algorithm>
#include <thread>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/core/cable_commands.h"
#include "local/core/detail_lines.h"
#include "local/res/ids.h"
#include "local/ui/config_chooser.h"
#include "local/ui/details_dialog.h"
#include "local/ui/psion_kit.h"
#include "win/com_port.h"
#include "win/controls.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::local {
namespace {

constexpr std::uint32_t kSendConfigCommand = 808;
constexpr std::uint32_t kKeyECommand = 810;
constexpr std::uint32_t kPsionSendConfigCommand = 811;
constexpr std::uint32_t kKeyVCommand = 812;

constexpr std::string_view kPageLetters = "CDERSUV";
constexpr std::string_view kRouteLetters = "KLPTW";

std::string TextOf(int id) {
    return win::LoadText(id);
}

void Broadcast(const CommandPost& post) {
    suite::BroadcastCommand(static_cast<Command>(post.command), post.param);
}

// Named memory that the comms handler reads; it stays while local runs, and a later command of the same name
// reuses it.
bool PublishInMapping(const std::string& name, ByteView bytes) {
    static std::vector<win::OwnedHandle> mappings;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(bytes.size()), name.c_str());
    if (mapping == nullptr) return false;
    mappings.emplace_back(mapping);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (view == nullptr) return false;
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(view, &region, sizeof region);
    const std::size_t room = region.RegionSize;
    std::memcpy(view, bytes.data(), std::min(room, bytes.size()));
    UnmapViewOfFile(view);
    return room >= bytes.size();
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string ProgramFolderWithoutSlash() {
    std::string folder = win::ProgramFolder();
    if (folder.empty()) return "C:\\";
    if (folder.ends_with('\\')) folder.pop_back();
    return folder;
}

RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
    RECT rect = win::RectAt(x, y, width, height);
    MapDialogRect(dialog, &rect);
    return rect;
}

int CALLBACK CompareListRows(LPARAM a, LPARAM b, LPARAM key) {
    return CompareEntries(*reinterpret_cast<const HandheldEntry*>(a), *reinterpret_cast<const HandheldEntry*>(b),
                          static_cast<int>(key));
}

void SortRows(HWND list, int key) {
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(key), reinterpret_cast<LPARAM>(&CompareListRows));
}

}  // namespace

// ---- Keys and the page base

KeyButton::KeyButton(RoutePage& page, RouteHost& host) : page_(page), host_(host) {
    On(WM_GETDLGCODE, [this](const win::Message& message) { return Default(message) | DLGC_WANTCHARS; });
    On(WM_CHAR, [this](const win::Message& message) -> win::Reply {
        const char letter = ToUpper(static_cast<char>(message.wParam));
        if (kPageLetters.find(letter) != std::string_view::npos) {
            page_.OnHotKey(letter);
            return 0;
        }
        if (kRouteLetters.find(letter) != std::string_view::npos) {
            host_.SelectRouteByLetter(letter);
            return 0;
        }
        return win::kUnhandled;
    });
}

void RoutePage::FlashButton(int id) const {
    const win::WindowRef button = Item(id);
    button.Send(BM_SETSTATE, TRUE);
    UpdateWindow(button);
    std::this_thread::sleep_for(std::chrono::milliseconds(160));
    button.Send(BM_SETSTATE, FALSE);
}

void RoutePage::ForwardKeys(std::initializer_list<int> ids) {
    for (const int id : ids) {
        keyButtons_.push_back(std::make_unique<KeyButton>(*this, host_));
        keyButtons_.back()->Attach(Item(id));
    }
}

// ---- Logger page

CLoggerTab::CLoggerTab(RouteHost& host) : RoutePage(IDD_LOGGER_PAGE, host) {
    OnClick(IDC_READ_DATA, [this] { LoggerCommand(Command::ReadData); });
    OnClick(IDC_SETUP_LOGGER, [this] { LoggerCommand(Command::SetupLogger); });
    OnClick(IDC_MONITOR, [this] { LoggerCommand(Command::SerialMonitor); });
    OnControl(IDC_BAUD, CBN_SELCHANGE, [this] { BaudChanged(); });
    OnClick(IDC_LIMIT, [this] {
        limit_ = Item<win::Button>(IDC_LIMIT).IsChecked();
        EnableItems({IDC_DAYS}, limit_);
        SaveLimit();
    });
    OnControl(IDC_DAYS, CBN_SELCHANGE, [this] { SaveLimit(); });
}

void CLoggerTab::OnCreate() {
    const auto baud = Item<win::ComboBox>(IDC_BAUD);
    baud.SetEntries({"1200 (default)", "4800", "9600"});
    baud_ = host_.LoggerBaud();
    baud.Select(baud_);
    const auto days = Item<win::ComboBox>(IDC_DAYS);
    for (const int count : kLimitDays) days.Add(count == 1 ? "1 day" : Sprintf("%d days", count));
    // The switch to 9600 keeps its state until the baud list changes; a faster rate never posts it.
    ForwardKeys({IDC_READ_DATA, IDC_SETUP_LOGGER});

    // The key is made here, so that a limit the user sets is kept and used from the start.
    const auto settings = suite::Settings::Plus("LocalComms");
    if (!settings.Exists()) settings.SetNumber("MaxDaysToDownload", 0);
    const std::uint32_t stored = settings.Number("MaxDaysToDownload").value_or(0);
    limit_ = stored != 0;
    if (limit_) days.Select(LimitIndexOfDays(static_cast<int>(stored)).value_or(0));
    Item<win::Button>(IDC_LIMIT).SetChecked(limit_);
    EnableItems({IDC_DAYS}, limit_);
}

void CLoggerTab::OnHotKey(char letter) {
    switch (letter) {
        case 'R':
            FlashButton(IDC_READ_DATA);
            LoggerCommand(Command::ReadData);
            break;
        case 'S':
            FlashButton(IDC_SETUP_LOGGER);
            LoggerCommand(Command::SetupLogger);
            break;
        case 'E': LoggerCommand(kKeyECommand); break;
        case 'V': DebugMessageCommand(); break;
        case 'C': SendConfigFile(); break;
        default: break;
    }
}

void CLoggerTab::ReadLinkChoices() {
    baud_ = Item<win::ComboBox>(IDC_BAUD).Selection().value_or(0);
    switchTo9600_ = Item<win::Button>(IDC_SWITCH_9600).IsChecked();
}

void CLoggerTab::PostLinkSetUp() {
    ReadLinkChoices();
    for (const auto& post : LinkSetupPosts(baud_, switchTo9600_)) Broadcast(post);
}

void CLoggerTab::LoggerCommand(std::uint32_t command) {
    ClosePsiWinServer();
    ReadLinkChoices();
    for (const auto& post : LoggerCommandPosts(baud_, switchTo9600_, command, suite::PackWindow(host_.MainWindow())))
        Broadcast(post);
}

void CLoggerTab::DebugMessageCommand() {
    ClosePsiWinServer();
    ByteWriter record;
    record.U32(suite::PackWindow(Handle())).U16(0).U8(0);
    if (!PublishInMapping(Sprintf("QARVDBMSG:%04X", 0), record.View())) return;
    PostLinkSetUp();
    Broadcast({kKeyVCommand, 0});
}

void CLoggerTab::SendConfigFile() {
    ClosePsiWinServer();
    const auto settings = suite::Settings::Lite("LocalComms");
    const std::string folder = settings.Text("ConfigDir").value_or(ProgramFolderWithoutSlash());
    const auto choice = ChooseConfigFile(host_.MainWindow(), folder);
    if (!choice) return;
    settings.SetText("ConfigDir", FolderOfPath(choice->path));
    std::string path = choice->path;
    path.push_back('\0');
    if (!PublishInMapping(Sprintf("QARVCFG:%08lX", suite::PackWindow(host_.MainWindow())), AsBytes(path))) return;
    PostLinkSetUp();
    Broadcast({kSendConfigCommand, suite::PackWindow(host_.MainWindow())});
}

void CLoggerTab::BaudChanged() {
    baud_ = Item<win::ComboBox>(IDC_BAUD).Selection().value_or(0);
    EnableItems({IDC_SWITCH_9600}, baud_ == 0);
    host_.SetLoggerBaud(baud_);
}

void CLoggerTab::SaveLimit() {
    const auto selected = Item<win::ComboBox>(IDC_DAYS).Selection();
    const int days = limit_ && selected ? kLimitDays.at(static_cast<std::size_t>(*selected)) : 0;
    suite::Settings::Plus("LocalComms").SetNumber("MaxDaysToDownload", static_cast<std::uint32_t>(days));
}

// ---- Psion II page

CPsionTab::CPsionTab(RouteHost& host) : RoutePage(IDD_PSION_PAGE, host) {
    OnClick(IDC_RECEIVE, [this] { Receive(); });
    OnClick(IDC_SEND_CONFIG, [this] { SendConfigFile(); });
    OnControl(IDC_PORTS, CBN_SELCHANGE, [this] { SaveLinkSettings(); });
    OnControl(IDC_BAUD, CBN_SELCHANGE, [this] { SaveLinkSettings(); });
}

void CPsionTab::OnCreate() {
    const auto baud = Item<win::ComboBox>(IDC_BAUD);
    baud.SetEntries({"1200", "2400", "4800", "9600 (default)"});
    ForwardKeys({IDC_RECEIVE, IDC_SEND_CONFIG});
    LoadLinkSettings();
}

void CPsionTab::OnHotKey(char letter) {
    if (letter == 'R') {
        FlashButton(IDC_RECEIVE);
        Receive();
    } else if (letter == 'C') {
        FlashButton(IDC_SEND_CONFIG);
        SendConfigFile();
    }
}

void CPsionTab::LoadLinkSettings() {
    const auto ports = Item<win::ComboBox>(IDC_PORTS);
    ports.Clear();
    for (const auto& port : win::EnumerateComPorts()) ports.Add(Sprintf(TextOf(IDS_PORT_ENTRY), port.name));
    const auto baud = Item<win::ComboBox>(IDC_BAUD);
    const auto settings = suite::Settings::Lite("PsionII");
    if (!settings.Exists()) {
        baud.Select(PsionBaudIndexOf(9600));
        ports.Select(0);
    } else {
        std::optional<int> port;
        if (const auto name = settings.Text("PortName")) {
            const std::string wanted = "Comms Port (" + *name + ")";
            for (int k = 0; k < ports.Count() && !port; ++k) {
                if (ports.EntryText(k).starts_with(wanted)) port = k;
            }
        } else {
            port = 0;
        }
        ports.Select(port);
        baud.Select(PsionBaudIndexOf(static_cast<int>(settings.Number("BaudRate").value_or(9600))));
    }
    SaveLinkSettings();
}

void CPsionTab::SaveLinkSettings() {
    const auto settings = suite::Settings::Lite("PsionII");
    settings.SetText("PortName", PortNameOfEntry(Item(IDC_PORTS).Text()));
    const int index = Item<win::ComboBox>(IDC_BAUD).Selection().value_or(-1);
    settings.SetNumber("BaudRate", static_cast<std::uint32_t>(PsionBaudOfIndex(index)));
}

void CPsionTab::Receive() {
    ClosePsiWinServer();
    Broadcast({static_cast<std::uint32_t>(Command::HandheldDownload), suite::PackWindow(host_.MainWindow())});
}

void CPsionTab::SendConfigFile() {
    ClosePsiWinServer();
    const auto settings = suite::Settings::Lite("LocalComms");
    const std::string folder =
        settings.Text("ConfigDir")
            .value_or(suite::IniSettings::WinIni().Text("qarv directories", "logfiles").value_or(""));
    const auto choice = ChooseConfigFile(host_.MainWindow(), folder);
    if (!choice) return;
    settings.SetText("ConfigDir", FolderOfPath(choice->path));
    std::string path = choice->path;
    path.push_back('\0');
    if (!PublishInMapping(Sprintf("QARVCFG:%08lX", suite::PackWindow(host_.MainWindow())), AsBytes(path))) return;
    Broadcast({kPsionSendConfigCommand, suite::PackWindow(host_.MainWindow())});
}

// ---- Workabout page

CWorkaboutTab::CWorkaboutTab(RouteHost& host) : RoutePage(IDD_WORKABOUT_PAGE, host) {
    OnClick(IDC_SELECT_LOGGERS, [this] { ToggleLists(); });
    OnClick(IDC_REFRESH_LIST, [this] { RefreshList(); });
    OnClick(IDC_SELECT_ALL, [this] { SelectAll(); });
    OnClick(IDC_READ_ALL, [this] { ReadCommand(); });
    OnClick(ID_READ_ENTRY, [this] { ReadCommand(); });
    OnClick(IDC_DELETE, [this] { DeleteCommand(); });
    OnClick(ID_DELETE_ENTRY, [this] { DeleteCommand(); });
    OnClick(IDC_SEND_CONFIG, [this] { SendConfigFile(); });
    OnNotify(IDC_LOGGER_LIST, NM_CLICK, [this] { UpdateButtons(); });
    OnNotify(IDC_SITE_LIST, NM_CLICK, [this] { UpdateButtons(); });
    OnNotify<NMLISTVIEW>(IDC_LOGGER_LIST, LVN_ITEMCHANGED, [this] { UpdateButtons(); });
    OnNotify<NMLISTVIEW>(IDC_SITE_LIST, LVN_ITEMCHANGED, [this] { UpdateButtons(); });
    OnNotify(IDC_LOGGER_LIST, NM_RCLICK, [this] { ShowListMenu(); });
    OnNotify<NMLISTVIEW>(IDC_LOGGER_LIST, LVN_COLUMNCLICK,
                         [this](NMLISTVIEW& click) { SortList(IDC_LOGGER_LIST, click.iSubItem); });
    OnNotify<NMLISTVIEW>(IDC_SITE_LIST, LVN_COLUMNCLICK,
                         [this](NMLISTVIEW& click) { SortList(IDC_SITE_LIST, click.iSubItem); });
    OnNotify(IDC_INNER_TABS, TCN_SELCHANGE, [this] {
        currentList_ = Item<win::TabControl>(IDC_INNER_TABS).Selection();
        ShowCurrentList();
        UpdateButtons();
    });
    Observe(WM_DESTROY, [this] {
        if (engineUsed_) ClosePsiWinServer();
        engineUsed_ = false;
    });
}

CWorkaboutTab::~CWorkaboutTab() {
    if (engineUsed_) ClosePsiWinServer();
}

void CWorkaboutTab::OnCreate() {
    SizePage(64);
    ShowItems({IDC_LOGGER_LIST, IDC_SITE_LIST, IDC_INNER_TABS}, false);
    const auto loggers = Item<win::ListView>(IDC_LOGGER_LIST);
    loggers.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    loggers.AddColumn(TextOf(text::kIdColumn), win::Scaled(40));
    loggers.AddColumn(TextOf(text::kStatusColumn), win::Scaled(130));
    const auto sites = Item<win::ListView>(IDC_SITE_LIST);
    sites.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    sites.AddColumn(TextOf(text::kFileNameColumn), win::Scaled(100));
    sites.AddColumn(TextOf(text::kPackColumn), win::Scaled(50));
    sites.AddColumn(TextOf(text::kChannelsColumn), win::Scaled(150));
    const auto tabs = Item<win::TabControl>(IDC_INNER_TABS);
    tabs.Add(TextOf(IDS_TAB_LOGGERS));
    tabs.Add(TextOf(IDS_TAB_SITES));
    ForwardKeys({IDC_SEND_CONFIG, IDC_SELECT_LOGGERS, IDC_SELECT_ALL, IDC_REFRESH_LIST, IDC_READ_ALL, IDC_DELETE});
    UpdateButtons();
}

void CWorkaboutTab::SizePage(int height) {
    RECT size = DialogUnits(Handle(), 0, 0, 230, height);
    SetWindowPos(Handle(), nullptr, 0, 0, win::Width(size), win::Height(size), SWP_NOMOVE | SWP_NOZORDER);
}

void CWorkaboutTab::OnHotKey(char letter) {
    switch (letter) {
        case 'D':
            FlashButton(IDC_DELETE);
            DeleteCommand();
            break;
        case 'R':
            FlashButton(IDC_READ_ALL);
            ReadCommand();
            break;
        case 'C':
            FlashButton(IDC_SEND_CONFIG);
            SendConfigFile();
            break;
        default: break;
    }
}

void CWorkaboutTab::OnPageShown() {
    if (listsOpen_) host_.ResizeForSelectionList(false);
}

void CWorkaboutTab::OnPageHidden() {
    if (listsOpen_) host_.ResizeForSelectionList(true);
}

int CWorkaboutTab::Run(OperationRequest request, EntryList* found) {
    request.dataFolder = DataFolder();
    OperationDialog dialog(std::move(request), host_.Library());
    const int result = dialog.RunModal(host_.MainWindow());
    if (found != nullptr) *found = dialog.TakeEntries();
    linkFailure_ = dialog.Failure();
    return result;
}

// The page's boxes carry the program's name, as its window does.
int CWorkaboutTab::Tell(const std::string& text, UINT style) const {
    const HWND window = host_.MainWindow();
    return win::ShowMessage(window, text, win::WindowRef(window).Text(), style);
}

// The link's failure, and what the user can look at for it.
void CWorkaboutTab::TellLinkFailed() const {
    std::string text = TextOf(text::kCommunicationError);
    const auto reason = [&]() -> int {
        switch (linkFailure_) {
            case LinkFailure::NoEngine: return IDS_NO_LINK_ENGINE;
            case LinkFailure::NotOpened: return IDS_LINK_NOT_OPENED;
            case LinkFailure::NoHandheld: return IDS_NO_HANDHELD;
            case LinkFailure::Lost: return IDS_LINK_LOST;
            case LinkFailure::None: break;
        }
        return 0;
    }();
    if (reason != 0) text += "\n\n" + TextOf(reason);
    Tell(text, MB_OK | MB_ICONEXCLAMATION);
}

void CWorkaboutTab::InterrogateAndShow() {
    const int result = Run({.kind = OperationKind::Interrogate}, &entries_);
    engineUsed_ = true;
    if (result == kDone) {
        FillLists();
        ShowLists();
        return;
    }
    if (result == kNoLink) {
        TellLinkFailed();
        return;
    }
    Tell(TextOf(text::kNoLoggers), MB_OK | MB_ICONEXCLAMATION);
}

void CWorkaboutTab::InterrogateQuietly() {
    const int result = Run({.kind = OperationKind::Interrogate}, &entries_);
    engineUsed_ = true;
    if (result == kNoLink) TellLinkFailed();
    FillLists();
}

void CWorkaboutTab::ToggleLists() {
    if (listsOpen_) {
        ShowLists();
        return;
    }
    entries_.clear();
    InterrogateAndShow();
}

void CWorkaboutTab::ShowLists() {
    listsOpen_ = host_.ResizeForSelectionList(listsOpen_);
    if (listsOpen_) {
        SizePage(192);
    } else {
        SizePage(64);
        ShowItems({IDC_LOGGER_LIST, IDC_SITE_LIST, IDC_INNER_TABS}, false);
    }
    if (listsOpen_) FillLists();
    Item(IDC_SELECT_LOGGERS).SetText(TextOf(listsOpen_ ? text::kHideLoggers : text::kSelectLoggers));
    Item(IDC_READ_ALL).SetText(TextOf(listsOpen_ ? text::kRead : text::kReadAllData));
    Item(IDC_DELETE).SetText(TextOf(listsOpen_ ? text::kDelete : text::kDeleteAllData));
    UpdateButtons();
}

void CWorkaboutTab::FillLists() {
    const HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const auto loggers = Item<win::ListView>(IDC_LOGGER_LIST);
    const auto sites = Item<win::ListView>(IDC_SITE_LIST);
    loggers.Clear();
    sites.Clear();
    for (const auto& entry : entries_) {
        const auto data = reinterpret_cast<LPARAM>(entry.get());
        if (!entry->isZkjSite) {
            loggers.AddRow({Sprintf("%04ld", entry->loggerId), entry->statusText}, I_IMAGENONE, data);
        } else {
            sites.AddRow({entry->zkjKey.substr(std::min<std::size_t>(2, entry->zkjKey.size())),
                          entry->zkjKey.substr(0, 2), entry->statusText},
                         I_IMAGENONE, data);
        }
    }
    if (listsOpen_) {
        const bool hasLoggers = loggers.RowCount() > 0;
        const bool hasSites = sites.RowCount() > 0;
        const RECT whole = DialogUnits(Handle(), 7, 62, 216, 106);
        const RECT inner = DialogUnits(Handle(), 11, 81, 208, 83);
        if (hasLoggers && hasSites) {
            loggers.SetBounds(inner);
            sites.SetBounds(inner);
            Item(IDC_INNER_TABS).Show();
            Item<win::TabControl>(IDC_INNER_TABS).Select(currentList_);
            ShowCurrentList();
        } else if (!hasLoggers) {  // Sites alone, or no entry at all: the site list, empty or not.
            sites.SetBounds(whole);
            sites.Show();
            loggers.Show(false);
            Item(IDC_INNER_TABS).Show(false);
            currentList_ = 1;
        } else {
            loggers.SetBounds(whole);
            loggers.Show();
            sites.Show(false);
            Item(IDC_INNER_TABS).Show(false);
            currentList_ = 0;
        }
    }
    SortRows(loggers, 0);
    SetCursor(cursor);
}

void CWorkaboutTab::ShowCurrentList() {
    Item(IDC_LOGGER_LIST).Show(currentList_ == 0);
    Item(IDC_SITE_LIST).Show(currentList_ == 1);
}

void CWorkaboutTab::RefreshList() {
    entries_.clear();
    InterrogateQuietly();
    UpdateButtons();
}

void CWorkaboutTab::SelectAll() {
    const auto loggers = Item<win::ListView>(IDC_LOGGER_LIST);
    loggers.SetSelected(win::ListView::kAllRows, true);
    UpdateButtons();
}

void CWorkaboutTab::UpdateButtons() {
    const bool loggers = !Item<win::ListView>(IDC_LOGGER_LIST).SelectedRows().empty();
    const bool sites = !Item<win::ListView>(IDC_SITE_LIST).SelectedRows().empty();
    buttonsEnabled_ = (loggers && currentList_ == 0) || (sites && currentList_ == 1) || !listsOpen_;
    EnableItems({IDC_READ_ALL, IDC_DELETE}, buttonsEnabled_);
}

EntryList CWorkaboutTab::Selection() const {
    const auto list = Item<win::ListView>(currentList_ == 0 ? IDC_LOGGER_LIST : IDC_SITE_LIST);
    EntryList selected;
    for (const int row : list.SelectedRows()) {
        const auto* entry = reinterpret_cast<const HandheldEntry*>(list.RowData(row));
        const auto found = std::ranges::find_if(entries_, [&](const auto& held) { return held.get() == entry; });
        if (found != entries_.end()) selected.push_back(*found);
    }
    return selected;
}

// While the lists are open, the selected entries of the current list; while they are closed, all that the handheld
// holds, and for a read those of both lists. None when the lists are open and nothing is selected.
std::optional<OperationRequest> CWorkaboutTab::RequestOnEntries(OperationKind kind) const {
    OperationRequest request{.kind = kind, .listMode = static_cast<ListMode>(currentList_)};
    if (listsOpen_) {
        request.selection = Selection();
        if (request.selection.empty()) return std::nullopt;
    } else if (kind == OperationKind::Read) {
        request.listMode = ListMode::Both;
    }
    return request;
}

void CWorkaboutTab::ReadCommand() {
    if (std::optional<OperationRequest> request = RequestOnEntries(OperationKind::Read)) {
        Run(std::move(*request));
        engineUsed_ = true;
    }
}

void CWorkaboutTab::DeleteCommand() {
    const int question = listsOpen_ ? text::kDeleteSelectedWarning : text::kDeleteAllWarning;
    if (Tell(TextOf(question), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    if (std::optional<OperationRequest> request = RequestOnEntries(OperationKind::Delete)) {
        Run(std::move(*request));
        engineUsed_ = true;
        if (listsOpen_) RefreshList();  // The lists show what is left of the chosen entries.
    }
}

void CWorkaboutTab::SendConfigFile() {
    const auto settings = suite::Settings::Plus("LocalComms");
    const std::string folder =
        settings.Text("ConfigDir")
            .value_or(suite::IniSettings::WinIni().Text("qarv directories", "logfiles").value_or(""));
    const std::string stored = settings.Text("WorkaboutConfigDrive").value_or("M");
    char drive = stored.empty() ? 'M' : stored[0];
    const auto choice = ChooseConfigFile(host_.MainWindow(), folder, &drive);
    if (!choice) return;
    settings.SetText("ConfigDir", FolderOfPath(choice->path));
    settings.SetText("WorkaboutConfigDrive", std::string(1, choice->drive));
    Run({.kind = OperationKind::SendConfig, .configPath = choice->path, .drive = choice->drive});
}

void CWorkaboutTab::ShowListMenu() {
    UpdateButtons();
    const auto loggers = Item<win::ListView>(IDC_LOGGER_LIST);
    const int focused = static_cast<int>(loggers.Send(LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    if (focused < 0) return;
    const win::OwnedMenu menu = win::LoadMenuResource(IDR_ENTRY_MENU);
    if (!menu) return;
    HMENU popup = GetSubMenu(menu.get(), 0);
    // No logger settings are shown for an entry of the Workabout.
    EnableMenuItem(popup, ID_VIEW_SETTINGS, MF_BYCOMMAND | MF_GRAYED);
    if (!buttonsEnabled_) {
        EnableMenuItem(popup, ID_READ_ENTRY, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup, ID_DELETE_ENTRY, MF_BYCOMMAND | MF_GRAYED);
    }
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
}

void CWorkaboutTab::SortList(int listId, int column) {
    SortRows(Item(listId), currentList_ * 10 + column);
}

}  // namespace qarv::local
