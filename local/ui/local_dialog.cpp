#include "local/ui/local_dialog.h"

#include <uxtheme.h>

#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/core/cable_commands.h"
#include "local/core/texts.h"
#include "local/res/ids.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::local {
namespace {

constexpr int kRouteImageWidth = 16;
constexpr int kSelectionListGrowth = 128;  // Dialog units.
constexpr Command kAccessLevel = static_cast<Command>(300);
constexpr Command kRebuildRoutes = static_cast<Command>(430);

}  // namespace

CLocalDlg::CLocalDlg(datafiles::DataLibrary& library, std::function<void(HWND)> opened)
    : Dialog(IDD_LOCAL), library_(library), opened_(std::move(opened)) {
    OnClick(IDC_ABOUT, [this] {
        suite::CBrindAboutDlg about;
        about.RunModal(Handle());
    });
    OnNotify(IDC_ROUTE_TABS, TCN_SELCHANGE, [this] { OnSelChangeTab(); });
    suite::OnCommand(*this, kAccessLevel, [this](std::uint32_t level) {
        const int title = TitleOfAccessLevel(level);
        SetText(title == 0 ? "" : win::LoadText(title));
    });
    suite::OnShutdown(*this, [this] { Close(0); });
    suite::OnCommand(*this, kRebuildRoutes, [this](std::uint32_t) { RebuildRoutes(); });
}

CLocalDlg::~CLocalDlg() = default;

void CLocalDlg::OnCreate() {
    if (opened_) opened_(Handle());
    suite::BroadcastCommand(Command::WindowOpened, suite::RequesterBits(Handle()));
    SetIcon(IDI_LOCAL);
    images_ = win::LoadImageList(IDB_ROUTES, kRouteImageWidth);
    Item<win::TabControl>(IDC_ROUTE_TABS).SetImages(images_.get());
    tabKeys_.Attach(Item(IDC_ROUTE_TABS));
    BuildRouteTabs();

    const auto settings = suite::Settings::Plus("LocalComms");
    current_ = 0;
    if (const auto tab = settings.Number("DefaultTab"); tab && *tab < tabOfRoute_.size()) {
        current_ = std::max(0, tabOfRoute_[*tab]);
    }
    loggerBaud_ = static_cast<int>(settings.Number("LoggerBaudRate").value_or(0));
    Item<win::TabControl>(IDC_ROUTE_TABS).Select(current_);
    CreateCurrentPage();
}

void CLocalDlg::BuildRouteTabs() {
    const auto tabs = Item<win::TabControl>(IDC_ROUTE_TABS);
    tabs.Add(win::LoadText(text::kLoggerTab), 0);
    tabs.Add(win::LoadText(text::kWorkaboutTab), 1);
    tabs.Add(win::LoadText(text::kZkjTab), 3);
    tabOfRoute_ = {0, 1, 2};
}

std::optional<RouteKind> CLocalDlg::RouteAt(int position) const {
    for (std::size_t k = 0; k < tabOfRoute_.size(); ++k) {
        if (tabOfRoute_[k] == position) return static_cast<RouteKind>(k);
    }
    return std::nullopt;
}

void CLocalDlg::CreateCurrentPage() {
    const auto route = RouteAt(current_);
    if (!route) return;
    auto& page = pageAt_.at(static_cast<std::size_t>(current_));
    switch (*route) {
        case RouteKind::Logger: page = std::make_unique<CLoggerTab>(*this); break;
        case RouteKind::Workabout: page = std::make_unique<CWorkaboutTab>(*this); break;
        case RouteKind::PsionII: page = std::make_unique<CPsionTab>(*this); break;
    }
    const auto tabs = Item<win::TabControl>(IDC_ROUTE_TABS);
    if (!page->Create(tabs)) return;
    // The page is smaller than the tab's body; drawn in the body's own background, it shows no edge within it.
    EnableThemeDialogTexture(*page, ETDT_ENABLETAB);
    const LONG units = GetDialogBaseUnits();
    RECT item{};
    tabs.Send(TCM_GETITEMRECT, 0, &item);
    const int rows = static_cast<int>(tabs.Send(TCM_GETROWCOUNT));
    const int x = LOWORD(units) / 4;
    const int y = (item.bottom - item.top) * rows + 2 * (HIWORD(units) / 8);
    SetWindowPos(*page, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    page->Show();
}

void CLocalDlg::OnSelChangeTab() {
    const int chosen = Item<win::TabControl>(IDC_ROUTE_TABS).Selection();
    if (chosen == current_ && pageAt_.at(static_cast<std::size_t>(current_))) return;
    if (auto& page = pageAt_.at(static_cast<std::size_t>(current_))) {
        page->Show(false);
        page->OnPageHidden();
    }
    current_ = chosen;
    auto& page = pageAt_.at(static_cast<std::size_t>(current_));
    if (!page) {
        CreateCurrentPage();
    } else {
        page->Show();
    }
    if (page) {
        page->OnPageShown();
        page->Focus();
    }
}

void CLocalDlg::SelectRouteByLetter(char letter) {
    const auto route = RouteOfLetter(letter);
    if (!route) return;
    const int position = tabOfRoute_.at(static_cast<std::size_t>(*route));
    if (position < 0) return;
    Item<win::TabControl>(IDC_ROUTE_TABS).Select(position);
    OnSelChangeTab();
}

void CLocalDlg::RebuildRoutes() {
    if (auto& page = pageAt_.at(static_cast<std::size_t>(current_))) {
        page->Show(false);
        page->OnPageHidden();
    }
    Item(IDC_ROUTE_TABS).Send(TCM_DELETEALLITEMS);
    BuildRouteTabs();
    current_ = 0;
    for (auto& page : pageAt_) {
        if (page) DestroyWindow(*page);
        page.reset();
    }
    Item<win::TabControl>(IDC_ROUTE_TABS).Select(0);
    CreateCurrentPage();
    if (auto& page = pageAt_[0]) page->OnPageShown();
}

bool CLocalDlg::ResizeForSelectionList(bool shrink) {
    RECT units = {0, 0, 0, kSelectionListGrowth};
    MapDialogRect(Handle(), &units);
    const int dy = shrink ? -units.bottom : units.bottom;
    const auto moveBy = [&](HWND window, bool grow) {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        if (GetParent(window) != nullptr)
            MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
        if (grow) {
            bounds.bottom += dy;
        } else {
            OffsetRect(&bounds, 0, dy);
        }
        MoveWindow(window, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    };
    moveBy(Handle(), true);
    moveBy(Item(IDOK), false);
    moveBy(Item(IDC_ABOUT), false);
    moveBy(Item(IDC_ROUTE_TABS), true);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return !shrink;
}

void CLocalDlg::SaveSettings() const {
    const auto route = RouteAt(current_).value_or(RouteKind::Logger);
    const auto settings = suite::Settings::Plus("LocalComms");
    settings.SetNumber("DefaultTab", static_cast<std::uint32_t>(route));
    settings.SetNumber("LoggerBaudRate", static_cast<std::uint32_t>(loggerBaud_));
}

}  // namespace qarv::local
