#include "graph/ui/line_list_view.h"

#include <algorithm>

#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "graph/ui/gdi_canvas.h"
#include "graph/ui/graph_view.h"
#include "win/commands.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

constexpr int kLineColumnWidth = 40;
constexpr int kCellPadding = 14;
constexpr int kMostRowsInView = 6;

Size LegendSize() {
    return {win::Scaled(80), win::Scaled(16)};
}

// A stroke of the row's pen; a cross marks a hidden line.
win::OwnedBitmap DrawLegend(const ListRow& row) {
    const auto [width, height] = LegendSize();
    const win::WindowDc screen(nullptr);
    win::OwnedBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
    const win::OwnedDc dc(CreateCompatibleDC(screen));
    const win::Selection selected(dc.get(), bitmap.get());
    PatBlt(dc.get(), 0, 0, width, height, WHITENESS);

    GdiCanvas canvas(dc.get(), GdiCanvas::Medium::Screen);
    const auto stroke = [&](Point from, Point to) {
        const auto scaled = [](Point point) { return Point{win::Scaled(point.x), win::Scaled(point.y)}; };
        canvas.Polyline(std::array{scaled(from), scaled(to)}, ToPen(row.line->Styles()[row.row].pen));
    };
    stroke({0, 8}, {80, 8});
    if (row.line->IsHidden()) {
        stroke({6, 4}, {15, 13});
        stroke({14, 4}, {5, 13});
    }
    return bitmap;
}

}  // namespace

bool CLineListView::Create(win::Splitter& splitter, int id) {
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER;
    splitter_ = &splitter;
    list_ = win::ListView(win::CreateControl(WC_LISTVIEWA, {.style = kStyle, .parent = splitter, .id = id}));
    if (!list_.Exists()) return false;
    control_.Attach(list_);
    list_.AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    legends_.reset(ImageList_Create(LegendSize().width, LegendSize().height, ILC_COLOR24, 0, 1));
    list_.SetImages(legends_.get());
    std::string title = ColumnTitle(doc_.Env().host, Column::Line);
    const int width = std::max(win::Scaled(kLineColumnWidth), NeededWidth(title));
    list_.AddColumn(std::move(title), width);
    columns_ = {Column::Line};

    control_.On(WM_CONTEXTMENU, [this](const win::Message& message) { OnContextMenu(message); });
    splitter.OnNotify(id, NM_DBLCLK, [this] { views_.Frame().Post(WM_COMMAND, ID_LINE_SETTINGS); });
    return true;
}

void CLineListView::Refill() {
    const auto selected = list_.Selection() ? SelectedRow() : std::nullopt;
    const int rowsBefore = list_.RowCount();
    list_.Clear();
    ImageList_RemoveAll(legends_.get());
    RebuildColumns();
    rows_ = doc_.ListRows();
    for (const ListRow& row : rows_) {
        AddRow(row);
        if (row == selected) list_.Select(list_.RowCount() - 1);
    }
    if (list_.RowCount() != rowsBefore) FitPane();
}

void CLineListView::UpdateStatisticColumns() {
    if (columns_ != doc_.columns.Shown() || std::ranges::none_of(columns_, IsOverRange)) return;
    for (int row = 0; row < std::ssize(rows_); ++row) {
        const std::vector<std::string> texts = RowTexts(doc_, rows_[row]);
        for (std::size_t place = 0; place < columns_.size(); ++place) {
            if (IsOverRange(columns_[place])) SetCell(row, columns_[place], texts[place]);
        }
    }
}

void CLineListView::FillPointerValues(const DateTime& time) {
    for (int row = 0; row < std::ssize(rows_); ++row) {
        SetCell(row, Column::ValueAtPointer, PointerValueText(doc_, rows_[row], time));
    }
}

std::optional<ListRow> CLineListView::SelectedRow() const {
    const LRESULT focused = rows_.size() == 1 ? 0 : list_.Send(LVM_GETNEXTITEM, -1, LVNI_FOCUSED);
    if (focused < 0 || focused >= std::ssize(rows_)) return std::nullopt;
    return rows_[focused];
}

std::shared_ptr<CDataLine> CLineListView::SelectedOrOnlyLine() const {
    if (const auto row = SelectedRow()) return row->line;
    return doc_.AllLines().size() == 1 ? doc_.AllLines().front() : nullptr;
}

// A column that stays keeps its width; a new one is as wide as its kind and at least as its heading.
void CLineListView::RebuildColumns() {
    if (columns_ == doc_.columns.Shown()) return;
    std::map<Column, int> widths;
    for (int place = static_cast<int>(columns_.size()) - 1; place > 0; --place) {
        widths[columns_[place]] = list_.ColumnWidth(place);
        list_.Send(LVM_DELETECOLUMN, place);
    }
    columns_ = doc_.columns.Shown();
    for (const Column column : std::span(columns_).subspan(1)) {
        std::string title = ColumnTitle(doc_.Env().host, column);
        if (!widths.contains(column)) {
            widths[column] = ownWidths_[column] =
                std::max(doc_.page.lineHeight * ColumnWidthFactor(column), NeededWidth(title));
        }
        list_.AddColumn(std::move(title), widths[column]);
    }
}

void CLineListView::AddRow(const ListRow& row) {
    const int added = list_.AddRow({}, ImageList_Add(legends_.get(), DrawLegend(row).get(), nullptr));
    for (const Column column : std::span(columns_).subspan(1)) {
        SetCell(added, column, FixedText(doc_.Env().host, *row.line, row.row, column));
    }
}

// A figure that is cut short misleads, so a column grows to fit unless the user has sized it. Paths are left cut.
void CLineListView::SetCell(int row, Column column, const std::string& text) {
    const auto place = doc_.columns.PlaceOf(column);
    if (!place) return;
    list_.SetCell(row, *place, text);
    const int needed = NeededWidth(text);
    int& own = ownWidths_[column];
    if (column != Column::File && needed > own && list_.ColumnWidth(*place) == own) {
        list_.SetColumnWidth(*place, own = needed);
    }
}

int CLineListView::NeededWidth(const std::string& text) const {
    return static_cast<int>(list_.Send(LVM_GETSTRINGWIDTHA, 0, text.c_str())) + win::Scaled(kCellPadding);
}

// An empty list shrinks to its header.
void CLineListView::FitPane() const {
    const int rows = std::min(list_.RowCount(), kMostRowsInView);
    RECT first{.left = LVIR_BOUNDS};
    if (rows > 0 && !list_.Send(LVM_GETITEMRECT, list_.Send(LVM_GETTOPINDEX), &first)) return;
    if (rows == 0) first.top = win::Height(win::WindowRef(ListView_GetHeader(list_)).Bounds());
    const int frame = win::Height(list_.Bounds()) - list_.ClientBounds().bottom;
    const int verticalSlack = win::Scaled(4);
    splitter_->SetFirstSize(frame + first.top + win::Height(first) * rows + verticalSlack);
}

void CLineListView::OnContextMenu(const win::Message& message) {
    POINT mouse = message.Point();
    ScreenToClient(list_, &mouse);
    if (const auto row = list_.RowAt(mouse)) list_.Select(*row);
    list_.Focus();
    win::ShowContextMenu(views_.Frame(), IDR_LINE_POPUP, ContextMenuPlace(list_, message));
}

}  // namespace qarv::graph
