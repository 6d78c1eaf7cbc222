#include "values/ui/values_window.h"

#include <cmath>
#include <utility>

#include "common/base/text.h"
#include "common/suite/about_dialog.h"
#include "common/suite/command_message.h"
#include "common/suite/help.h"
#include "common/suite/programs.h"
#include "values/ui/export_dialog.h"
#include "values/ui/options_dialog.h"
#include "values/ui/print_values.h"
#include "win/gdi.h"
#include "win/message_box.h"
#include "win/screen.h"

namespace qarv::values {
namespace {

constexpr UINT kPaneStyle = CS_OWNDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
constexpr int kFullScroll = 1000;
constexpr int kWheelStep = WHEEL_DELTA;

// Help on the items of the File menu, and on those of the Help menu.
constexpr std::uint32_t kFileMenuHelp = 131175;
constexpr std::uint32_t kHelpMenuHelp = 131176;

win::OwnedFont CreateScreenFont() {
    constexpr int kScreenFontHeight = 15;  // At 96 DPI.
    return win::OwnedFont(CreateFontA(win::Scaled(kScreenFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      FIXED_PITCH | FF_MODERN, "Courier New"));
}

void TextAt(HDC dc, int x, int y, std::string_view text) {
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

void LineFromTo(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Each window has a DC of its own, which keeps the font, colours and pen.
void SetUpDc(HDC dc, HFONT font, HPEN pen) {
    SelectObject(dc, font);
    SelectObject(dc, pen);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

}  // namespace

std::optional<std::pair<datafiles::DataSeries, std::optional<EventList>>> OpenShownData(ValuesApp& app) {
    auto series = datafiles::DataSeries::Open(app.library, app.name, {}, app.Caption());
    if (!series) return std::nullopt;
    std::optional<EventList> events;
    const auto& info = series->Info();
    const bool isDataFile = app.name.find(".dat") != std::string::npos || app.name.find(".DAT") != std::string::npos;
    if (IsPlainEvent(info.fileStrategy) && isDataFile) {
        const std::string path = info.mainPath.empty() ? app.name : info.mainPath;
        if (const auto bytes = ReadWholeFile(app.disk, path, Sharing::Read)) events = EventList::Read(*bytes);
    }
    return std::pair{*std::move(series), std::move(events)};
}

ValuesWindow::Pane::Pane(ValuesWindow& owner, bool showsValues) : owner_(owner), showsValues_(showsValues) {
    On(WM_PAINT, [this] { Paint(); });
    On(WM_ERASEBKGND, [this](const win::Message& message) -> win::Reply {
        RECT client = ClientBounds();
        FillRect(reinterpret_cast<HDC>(message.wParam), &client, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    });
    if (showsValues_) {
        On(WM_KEYDOWN, [this](const win::Message& message) { owner_.OnKey(static_cast<UINT>(message.wParam)); });
        On(WM_VSCROLL, [this](const win::Message& message) { owner_.OnScroll(message.wParam); });
        On(WM_MOUSEWHEEL, [this](const win::Message& message) { owner_.OnWheel(message.wParam); });
        On(WM_SIZE, [this] { SetScrollRange(*this, SB_HORZ, 0, 0, TRUE); });
    }
}

bool ValuesWindow::Pane::Create(HWND parent) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | (showsValues_ ? WS_VSCROLL : 0);
    if (!Window::Create({.name = showsValues_ ? "DisplayValues" : "DateDisplayValues", .style = kPaneStyle},
                        {.style = style, .parent = parent})) {
        return false;
    }
    SetUpDc(win::WindowDc(*this), owner_.font_.get(), owner_.pen_.get());
    return true;
}

void ValuesWindow::Pane::Paint() {
    const win::PaintDc dc(*this);
    SetUpDc(dc, owner_.font_.get(), owner_.pen_.get());
    const ValueTable& table = owner_.table_;
    const int h = owner_.lineHeight_;
    const int w = owner_.charWidth_;
    const int first = dc.Dirty().top / h;
    const int last = dc.Dirty().bottom / h;
    for (int line = first; line <= last; ++line) {
        if (!showsValues_) {
            TextAt(dc, 0, line * h, table.TimeText(line));
            continue;
        }
        if (!table.ShowsCells()) continue;
        std::string cells;
        for (const Column column : table.ShownColumns()) cells += table.CellText(line, column);
        TextAt(dc, 0, line * h, cells);
    }
    if (!showsValues_ || !table.ShowsCells()) return;
    const int columns = static_cast<int>(table.ShownColumns().size());
    for (int k = 0; k < columns; ++k) {
        const int x = (k + 1) * 10 * w - w / 2;
        LineFromTo(dc, x, dc.Dirty().top, x, dc.Dirty().bottom);
    }
}

ValuesWindow::ValuesWindow(ValuesApp& app, ValueTable& table)
    : app_(app), table_(table), font_(CreateScreenFont()), timePane_(*this, false), valuePane_(*this, true) {
    pen_.reset(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
    On(WM_SIZE, [this] { Layout(); });
    On(WM_PAINT, [this] { PaintHeader(); });
    On(WM_KEYDOWN,
       [this](const win::Message& message) { valuePane_.Post(WM_KEYDOWN, message.wParam, message.lParam); });
    On(WM_MOUSEWHEEL,
       [this](const win::Message& message) { valuePane_.Post(WM_MOUSEWHEEL, message.wParam, message.lParam); });
    On(WM_SYSCOLORCHANGE, [this] {
        pen_.reset(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
        Repaint();
    });
    On(WM_DESTROY, [] { PostQuitMessage(0); });
    On(WM_HELP, [this](const win::Message& message) {
        const auto& help = message.Data<HELPINFO>();
        std::uint32_t context = suite::kHelpContents;
        if (help.iContextType == HELPINFO_MENUITEM) {
            const bool isHelpMenu = help.iCtrlId == ID_HELP_CONTENTS || help.iCtrlId == ID_HELP_ABOUT;
            context = isHelpMenu ? kHelpMenuHelp : kFileMenuHelp;
        }
        suite::ShowHelp(*this, suite::Program::Values, context);
        return TRUE;
    });

    OnClick(ID_FILE_OPTIONS, [this] { ShowOptions(); });
    OnClick(ID_FILE_PRINT, [this] { Print(); });
    OnClick(ID_FILE_EXPORT, [this] { Export(); });
    OnClick(ID_FILE_GRAPH, [this] { StartGraph(); });
    OnClick(ID_FILE_EXIT, [this] { Destroy(); });
    OnClick(ID_HELP_CONTENTS, [this] { suite::ShowHelp(*this, suite::Program::Values); });
    OnClick(ID_HELP_ABOUT, [this] { suite::CBrindAboutDlg().RunModal(*this); });

    suite::OnCommand(*this, Command::DataChanged,
                     [this](std::uint32_t change) { RunWhenIdle([this, change] { Reload(change); }); });
    suite::OnShutdown(*this, [this] { RunWhenIdle([this] { Destroy(); }); });
}

std::string ValuesWindow::Title() const {
    return Sprintf("%s - %s (%s)", app_.Caption(), table_.Header().site, table_.Header().measurand);
}

bool ValuesWindow::Create(int show) {
    if (!Window::Create({.name = "Values", .style = kPaneStyle, .icon = IDI_VALUES},
                        {.title = Title(), .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, .menu = IDM_VALUES})) {
        return false;
    }
    {
        const win::WindowDc dc(*this);
        SetUpDc(dc, font_.get(), pen_.get());
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        charWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
        lineHeight_ = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading + 1, 1);
    }
    if (!timePane_.Create(*this) || !valuePane_.Create(*this)) return false;
    UpdateScrollBar();
    Layout();
    suite::BroadcastCommand(Command::WindowOpened, suite::PackWindow(*this));
    ShowWindow(*this, show);
    valuePane_.Focus();
    return true;
}

void ValuesWindow::Layout() {
    const RECT client = ClientBounds();
    const int w = charWidth_;
    const int h = lineHeight_;
    const int height = std::max<int>(client.bottom - 2 * h, 0);
    MoveWindow(valuePane_, 19 * w, 2 * h, std::max<int>(client.right - 19 * w, 0), height, TRUE);
    MoveWindow(timePane_, 0, 2 * h, 19 * w + 1, height, TRUE);
}

void ValuesWindow::PaintHeader() {
    const win::PaintDc dc(*this);
    SetUpDc(dc, font_.get(), pen_.get());
    const int w = charWidth_;
    const int h = lineHeight_;
    TextAt(dc, w / 2, 0, table_.SummaryText() + "   ");
    TextAt(dc, w / 2, h, table_.Texts().dateTime);
    TextAt(dc, 19 * w + 1, 0, table_.ColumnNames());
    TextAt(dc, 19 * w + 1, h, table_.ColumnUnits());
    LineFromTo(dc, 19 * w, 0, 19 * w, 2 * h);
    const int columns = static_cast<int>(table_.ShownColumns().size());
    for (int k = 0; k < columns; ++k) {
        const int x = (k + 1) * 10 * w + 19 * w - w / 2 + 1;
        LineFromTo(dc, x, 0, x, 2 * h);
    }
}

int ValuesWindow::VisibleLines() const {
    return static_cast<int>(valuePane_.ClientBounds().bottom / lineHeight_);
}

void ValuesWindow::ScrollRows(std::int64_t rows) {
    table_.ScrollRows(rows);
    if (rows == 0) return;
    if (std::abs(rows) < VisibleLines() + 1) {
        const int pixels = static_cast<int>(-rows * lineHeight_);
        ScrollWindow(valuePane_, 0, pixels, nullptr, nullptr);
        ScrollWindow(timePane_, 0, pixels, nullptr, nullptr);
    } else {
        InvalidateRect(valuePane_, nullptr, TRUE);
        InvalidateRect(timePane_, nullptr, TRUE);
    }
    UpdateScrollBar();
    UpdateWindow(valuePane_);
    UpdateWindow(timePane_);
}

void ValuesWindow::UpdateScrollBar() const {
    SetScrollRange(valuePane_, SB_VERT, 0, kFullScroll, FALSE);
    SetScrollPos(valuePane_, SB_VERT, table_.ScrollPosition(), TRUE);
}

void ValuesWindow::Repaint() const {
    InvalidateRect(*this, nullptr, TRUE);
    InvalidateRect(timePane_, nullptr, TRUE);
    InvalidateRect(valuePane_, nullptr, TRUE);
}

void ValuesWindow::OnKey(UINT key) {
    const int page = std::max(VisibleLines(), 1);
    switch (key) {
        case VK_PRIOR: ScrollRows(-page); break;
        case VK_NEXT: ScrollRows(page); break;
        case VK_UP: ScrollRows(-1); break;
        case VK_DOWN: ScrollRows(1); break;
        default: break;
    }
}

void ValuesWindow::OnScroll(WPARAM request) {
    const int page = std::max(VisibleLines(), 1);
    switch (LOWORD(request)) {
        case SB_LINEUP: ScrollRows(-1); break;
        case SB_LINEDOWN: ScrollRows(1); break;
        case SB_PAGEUP: ScrollRows(-page); break;
        case SB_PAGEDOWN: ScrollRows(page); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollRows(table_.RowsToThumb(HIWORD(request))); break;
        default: break;
    }
}

void ValuesWindow::OnWheel(WPARAM wParam) {
    const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / kWheelStep;
    const int magnitude = std::abs(steps);
    const int rows = magnitude > 4 ? 10 * steps : magnitude >= 2 ? 5 * steps : steps;
    ScrollRows(-rows);
}

void ValuesWindow::ShowOptions() {
    if (!RunOptionsDialog(*this, app_, table_)) return;
    UpdateScrollBar();
    Repaint();
}

void ValuesWindow::Export() {
    RunExportDialog(*this, app_, table_);
}

void ValuesWindow::Print() {
    printing_ = true;
    PrintValues(*this, app_, table_, Title());
    printing_ = false;
    for (auto& action : std::exchange(waiting_, {})) {
        if (!Exists()) return;
        action();
    }
}

void ValuesWindow::StartGraph() const {
    const DateTime& start = table_.view.displayStart;
    suite::Start(suite::Program::Graph, StartTimeSwitch(start) + " " + app_.name);  // Started as it stands.
}

void ValuesWindow::RunWhenIdle(std::function<void()> action) {
    if (printing_) {
        waiting_.push_back(std::move(action));
    } else {
        action();
    }
}

void ValuesWindow::Reload(std::uint32_t dataChange) {
    if (!table_.Series().IsDataMine(dataChange)) return;
    auto data = OpenShownData(app_);
    if (!data) {
        win::ShowMessage(*this, app_.texts(IDS_RELOAD_FAILED), Title(), MB_ICONWARNING);
        Destroy();
        return;
    }
    table_.Replace(std::move(data->first), std::move(data->second));
    Repaint();
    UpdateScrollBar();
}

}  // namespace qarv::values
