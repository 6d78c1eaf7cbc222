#include "configeditor/ui/panel_host.h"

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "configeditor/core/panel_places.h"
#include "configeditor/res/ids.h"
#include "panels/contract/panel_contract.h"
#include "win/clipboard.h"
#include "win/disk.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::config {
namespace {

using panels::PanelCommand;

// Lengths at 96 DPI; the panels grow with the screen's DPI, and so does the room that they need.
constexpr int kNarrowDesktop = 640;
constexpr int kWideDesktop = 800;
constexpr int kChannelFrameWidth = 900;
constexpr int kChannelFrameHeight = 700;
constexpr int kRoomBelowLast = 150;

void PostMissing(HWND frame, int kind) {
    const std::uint32_t parameter = static_cast<std::uint32_t>(panels::kMissingPanelBase + kind) << 16 |
                                    (reinterpret_cast<std::uintptr_t>(frame) & 0xFFFF);
    suite::BroadcastCommand(static_cast<Command>(PanelCommand::Missing), parameter);
}

int DesktopWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

}  // namespace

LoadResult PanelHost::Load(const std::string& path) {
    panels_.clear();
    image_.reset();
    win::Disk disk;
    const std::string trimmed(Trim(path));
    const auto bytes = ReadWholeFile(disk, trimmed, Sharing::Read);
    auto image = bytes ? ReadEditedImage(*bytes) : std::nullopt;
    if (!image) return LoadResult::Unreadable;
    image_ = std::make_unique<LoggerImage>(std::move(*image));
    headerAtLoad_ = image_->header;
    spare_ = SpareAfterTables(*bytes, *image_);

    const bool vsk = image_->IsVsk();
    const LoadPlan plan = PlanPanels(*image_, [this](bool family, int kind) { return EnsureLibrary(family, kind); });
    for (std::size_t at = 0; at <= plan.windows.size(); ++at) {
        if (plan.channelsAt == at) FitFrameToChannels();
        if (at < plan.windows.size()) MakeWindow(plan.windows[at], plan.loggerRunning, panels_.empty());
    }
    if (IsWorkingFile(trimmed, win::ProgramFolder())) disk.Remove(trimmed);
    if (!vsk && panels_.empty()) return LoadResult::Unreadable;
    return LoadResult::Loaded;
}

bool PanelHost::EnsureLibrary(bool vsk, int kind) {
    const std::string name = PanelFileName(vsk, kind);
    if (libraries_.contains(name)) return true;
    const std::string path = win::ProgramFolder() + name;
    win::OwnedModule library(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? LoadLibraryA(path.c_str())
                                                                                         : nullptr);
    if (!library) {
        PostMissing(frame_, kind);
        return false;
    }
    void(WINAPI * registerClass)(HINSTANCE) = nullptr;
    if (win::BindExport(library.get(), "RegClass", registerClass)) registerClass(win::ThisModule());
    libraries_.emplace(name, std::move(library));
    return true;
}

bool PanelHost::IsLibraryLoaded(bool vsk, int kind) const {
    return libraries_.contains(PanelFileName(vsk, kind));
}

std::string PanelHost::Title(const PanelWindowPlan& plan) const {
    if (plan.channel) {
        const LoggerTable* table = image_->FindTableRecord(plan.number);
        const std::uint8_t settings = table->data[80 + 2 * static_cast<std::size_t>(*plan.channel)];
        const std::string kindName = win::LoadText(IDS_KIND_NAMES + (settings >> 1 & 7));
        return win::FormatText(IDS_CHANNEL_TITLE, ChannelName(*image_, *plan.channel), *plan.channel + 1, kindName);
    }
    if (plan.title.textId == IDS_DATA_TABLE_NO) return win::FormatText(IDS_DATA_TABLE_NO, plan.title.number);
    return win::LoadText(plan.title.textId);
}

void PanelHost::MakeWindow(const PanelWindowPlan& plan, bool loggerRunning, bool firstWindow) {
    panels::PanelCreateBlock block{.image = image_.get(),
                                   .table = static_cast<std::uint8_t>(plan.createNumber),
                                   .remote = 0,
                                   .fresh = 1,
                                   .loggerRunning = loggerRunning ? 1 : 0};
    const std::string className = PanelFileName(image_->IsVsk(), plan.libraryKind);
    const std::string title = Title(plan);
    const bool normal = firstWindow || (plan.channel && DesktopWidth() > win::Scaled(kNarrowDesktop));
    const bool sized = plan.channel.has_value();
    MDICREATESTRUCTA creation{.szClass = className.c_str(),
                              .szTitle = title.c_str(),
                              .hOwner = win::ThisModule(),
                              .x = 0,
                              .y = 0,
                              .cx = sized ? CW_USEDEFAULT : 0,
                              .cy = sized ? CW_USEDEFAULT : 0,
                              .style = normal ? 0U : static_cast<DWORD>(WS_MINIMIZE),
                              .lParam = reinterpret_cast<LPARAM>(&block)};
    const auto window = reinterpret_cast<HWND>(client_.Send(WM_MDICREATE, 0, &creation));
    if (window != nullptr) panels_.push_back({window, plan.kind, plan.number});
}

void PanelHost::FitFrameToChannels() const {
    if (DesktopWidth() <= win::Scaled(kNarrowDesktop)) return;
    const RECT work = win::WorkArea();
    RECT bounds = frame_.ScreenBounds();
    if (work.right - work.left > win::Scaled(kWideDesktop)) {
        bounds.right = bounds.left + win::Scaled(kChannelFrameWidth);
        bounds.bottom = bounds.top + win::Scaled(kChannelFrameHeight);
    } else {
        bounds.right = work.right;
        bounds.bottom = work.bottom;
    }
    bounds.right = std::min(bounds.right, work.right);
    bounds.bottom = std::min(bounds.bottom, work.bottom);
    frame_.SetBounds(bounds);
}

void PanelHost::Place(const RECT& workArea) const {
    std::vector<HWND> windows;
    std::vector<PanelSize> sizes;
    for (const PanelEntry& panel : panels_) {
        // A window that waits as an icon keeps its place in the row of icons.
        if (!panel.window.Exists() || IsIconic(panel.window) != FALSE) continue;
        const RECT bounds = panel.window.Bounds();
        windows.push_back(panel.window);
        sizes.push_back({bounds.right - bounds.left, bounds.bottom - bounds.top});
    }
    const RECT client = client_.ClientBounds();
    const bool narrow = workArea.right - workArea.left <= win::Scaled(kNarrowDesktop);
    const auto places = PlacePanels(sizes, client.bottom - client.top, win::Scaled(kRoomBelowLast), narrow);
    for (std::size_t k = 0; k < windows.size(); ++k) {
        SetWindowPos(windows[k], nullptr, places[k].x, places[k].y, sizes[k].width, sizes[k].height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    client_.Send(WM_MDIICONARRANGE);
}

void PanelHost::CloseAll() {
    for (HWND child = GetWindow(client_, GW_CHILD); child != nullptr;) {
        const HWND next = GetWindow(child, GW_HWNDNEXT);
        if (GetWindow(child, GW_OWNER) == nullptr) client_.Send(WM_MDIDESTROY, child);
        child = next;
    }
    panels_.clear();
    image_.reset();
}

std::optional<Bytes> PanelHost::Block() const {
    if (!image_) return std::nullopt;
    return ImageBlock(*image_, spare_);
}

bool PanelHost::WriteWorkingFile() const {
    const auto block = Block();
    if (!block) return false;
    win::Disk disk;
    return WriteWholeFile(disk, WorkingFilePath(win::ProgramFolder()), *block);
}

std::string PanelHost::AskName(HWND panel, std::uint32_t command) {
    const auto block = reinterpret_cast<HGLOBAL>(SendMessageA(panel, suite::CommandMessage(), command, 0));
    if (block == nullptr) return {};
    const win::OwnedGlobal owned(block);
    const Bytes bytes = win::FromGlobal(block);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return {bytes.begin(), end};
}

void PanelHost::SendToPanels(std::uint32_t command, LPARAM parameter) const {
    for (const PanelEntry& panel : panels_)
        if (panel.window.Exists()) SendMessageA(panel.window, suite::CommandMessage(), command, parameter);
}

}  // namespace qarv::config
