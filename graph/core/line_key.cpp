#include "graph/core/line_key.h"

#include "graph/core/line_texts.h"

namespace qarv::graph {
namespace {

// Small type is fitted to pixels, which changes its widths. Large type measures as it will print at any scale.
constexpr int kMeasuringScale = 8;

}  // namespace

LineKey::LineKey(const CGraphDoc& doc, Canvas& canvas) : rowHeight_(doc.page.lineHeight) {
    for (const Column column : doc.columns.Shown()) columns_.push_back({{ColumnTitle(doc.Env().host, column)}});
    for (const ListRow& row : doc.ListRows()) {
        for (auto column = columns_.begin(); std::string & text : RowTexts(doc, row)) {
            column++->cells.push_back(std::move(text));
        }
        pens_.push_back(ToPen(row.line->Styles()[row.row].pen));
    }
    if (const auto place = doc.columns.PlaceOf(Column::ValueAtPointer)) columns_.erase(columns_.begin() + *place);

    canvas.SetTextHeight(rowHeight_ * kMeasuringScale);
    const PlotCanvas ruler(canvas, {.scale = kMeasuringScale});
    indent_ = ruler.TextWidth(" ");
    for (KeyColumn& column : columns_) {
        for (const std::string& cell : column.cells)
            column.width = std::max(column.width, ruler.TextWidth(cell + "  "));
    }
}

Size LineKey::MeasureKey() const {
    Size size{0, rowHeight_ * static_cast<int>(pens_.size() + 1)};
    for (const KeyColumn& column : columns_) size.width += column.width;
    return size;
}

void LineKey::DrawKey(const PlotCanvas& canvas, Point topLeft) const {
    const auto [left, top] = topLeft;
    const int right = left + MeasureKey().width;
    const int bottom = top - MeasureKey().height;
    for (int x = left; const KeyColumn& column : columns_) {
        for (int row = 0; const std::string& cell : column.cells)
            canvas.Write({x + indent_, top - rowHeight_ * row++}, cell);
        canvas.Line({x, top}, {x, bottom});
        x += column.width;
    }
    for (int y = top - rowHeight_ * 3 / 2; const Pen& pen : pens_) {
        canvas.Line({left + indent_, y}, {left + columns_.front().width - indent_, y}, pen);
        y -= rowHeight_;
    }
    for (const int y : {top - rowHeight_, top, bottom}) canvas.Line({left, y}, {right, y});
    canvas.Line({right, top}, {right, bottom});
}

}  // namespace qarv::graph
