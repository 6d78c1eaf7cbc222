// A view of a list view control. Rows and columns are counted from 0.
#pragma once

#include "win/controls.h"

namespace qarv::win {

class ListView : public Control {
public:
    using Control::Control;

    void AddExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, style); }

    // The control must have the style LVS_SHAREIMAGELISTS: the images stay their owner's.
    void SetImages(HIMAGELIST images, int which = LVSIL_SMALL) const { Send(LVM_SETIMAGELIST, which, images); }

    void AddColumn(std::string heading, int width, int format = LVCFMT_LEFT) const;
    [[nodiscard]] int ColumnCount() const;
    [[nodiscard]] int ColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column)); }
    void SetColumnWidth(int column, int width) const { Send(LVM_SETCOLUMNWIDTH, column, width); }
    // At least the width given, and wider where the heading or a cell needs more.
    void FitColumn(int column, int leastWidth) const;
    // Widens each column whose text in the row would be cut; none is made narrower. Unlike fitting, it measures only
    // the row, so a list that fills row by row stays quick.
    void WidenColumnsFor(int row) const;

    // Returns the new row.
    int AddRow(const std::vector<std::string>& cells, int image = I_IMAGENONE, LPARAM data = 0) const;
    void RemoveRow(int row) const { Send(LVM_DELETEITEM, row); }
    void Clear() const { Send(LVM_DELETEALLITEMS); }
    [[nodiscard]] int RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

    void SetCell(int row, int column, std::string text) const;
    void SetImage(int row, int image) const;
    [[nodiscard]] LPARAM RowData(int row) const;

    [[nodiscard]] std::optional<int> Selection() const;
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void SetSelected(int row, bool selected) const;

    // Makes this the one selected row, with the focus and in view.
    void Select(int row) const;
    void ScrollTo(int row) const { Send(LVM_ENSUREVISIBLE, row, FALSE); }

    [[nodiscard]] std::optional<int> RowAt(POINT inClient) const;

    static constexpr int kAllRows = -1;

private:
    void SetState(int row, UINT state, UINT mask) const;
};

}  // namespace qarv::win
