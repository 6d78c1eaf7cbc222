#include "win/list_view.h"

#include <algorithm>
#include <array>

#include "win/screen.h"

namespace qarv::win {

void ListView::AddColumn(std::string heading, int width, int format) const {
    const LVCOLUMNA column{
        .mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, .fmt = format, .cx = width, .pszText = heading.data()};
    Send(LVM_INSERTCOLUMNA, ColumnCount(), &column);
}

namespace {

// The room that a list gives a text besides the text itself: the heading's margins, which its own fitting leaves out,
// and a cell's.
constexpr int kHeadingMargins = 12;
constexpr int kCellMargins = 12;

}  // namespace

void ListView::FitColumn(int column, int leastWidth) const {
    std::array<char, 256> heading{};
    LVCOLUMNA request{.mask = LVCF_TEXT, .pszText = heading.data(), .cchTextMax = static_cast<int>(heading.size())};
    Send(LVM_GETCOLUMNA, column, &request);
    const int headingWidth = static_cast<int>(Send(LVM_GETSTRINGWIDTHA, 0, heading.data())) + Scaled(kHeadingMargins);
    SetColumnWidth(column, LVSCW_AUTOSIZE);
    SetColumnWidth(column, std::max({leastWidth, headingWidth, ColumnWidth(column)}));
}

int ListView::ColumnCount() const {
    const WindowRef header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    return static_cast<int>(header.Send(HDM_GETITEMCOUNT));
}

int ListView::AddRow(const std::vector<std::string>& cells, int image, LPARAM data) const {
    std::string first = cells.empty() ? "" : cells.front();
    const LVITEMA item{.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM,
                       .iItem = RowCount(),
                       .pszText = first.data(),
                       .iImage = image,
                       .lParam = data};
    const int row = static_cast<int>(Send(LVM_INSERTITEMA, 0, &item));
    for (int column = 1; column < std::ssize(cells); ++column) SetCell(row, column, cells[column]);
    return row;
}

void ListView::WidenColumnsFor(int row) const {
    for (int column = 0, columns = ColumnCount(); column < columns; ++column) {
        std::array<char, 256> text{};
        const LVITEMA request{.iSubItem = column, .pszText = text.data(), .cchTextMax = static_cast<int>(text.size())};
        if (Send(LVM_GETITEMTEXTA, row, &request) == 0) continue;
        int needed = static_cast<int>(Send(LVM_GETSTRINGWIDTHA, 0, text.data())) + Scaled(kCellMargins);
        if (column == 0) {
            // The first column's text lies beside the row's picture.
            RECT bounds{.left = LVIR_BOUNDS};
            RECT label{.left = LVIR_LABEL};
            Send(LVM_GETITEMRECT, row, &bounds);
            Send(LVM_GETITEMRECT, row, &label);
            needed += label.left - bounds.left;
        }
        if (needed > ColumnWidth(column)) SetColumnWidth(column, needed);
    }
}

void ListView::SetCell(int row, int column, std::string text) const {
    const LVITEMA item{.iSubItem = column, .pszText = text.data()};
    Send(LVM_SETITEMTEXTA, row, &item);
}

void ListView::SetImage(int row, int image) const {
    const LVITEMA item{.mask = LVIF_IMAGE, .iItem = row, .iImage = image};
    Send(LVM_SETITEMA, 0, &item);
}

LPARAM ListView::RowData(int row) const {
    LVITEMA item{.mask = LVIF_PARAM, .iItem = row};
    Send(LVM_GETITEMA, 0, &item);
    return item.lParam;
}

std::optional<int> ListView::Selection() const {
    return AsIndex(Send(LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

std::vector<int> ListView::SelectedRows() const {
    std::vector<int> rows;
    for (auto row = Selection(); row; row = AsIndex(Send(LVM_GETNEXTITEM, *row, LVNI_SELECTED))) rows.push_back(*row);
    return rows;
}

void ListView::SetSelected(int row, bool selected) const {
    SetState(row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void ListView::Select(int row) const {
    SetSelected(kAllRows, false);
    SetState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ScrollTo(row);
}

std::optional<int> ListView::RowAt(POINT inClient) const {
    LVHITTESTINFO hit{.pt = inClient};
    return AsIndex(Send(LVM_SUBITEMHITTEST, 0, &hit));
}

void ListView::SetState(int row, UINT state, UINT mask) const {
    const LVITEMA item{.state = state, .stateMask = mask};
    Send(LVM_SETITEMSTATE, row, &item);
}

}  // namespace qarv::win
