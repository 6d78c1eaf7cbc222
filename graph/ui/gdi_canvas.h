// The canvas of a device context.
#pragma once

#include "graph/core/canvas.h"
#include "win/gdi.h"

namespace qarv::graph {

class GdiCanvas final : public Canvas, win::Pinned {
public:
    enum class Medium { Screen, Paper, Metafile };

    GdiCanvas(HDC dc, Medium medium);
    ~GdiCanvas() override;

    [[nodiscard]] Colour Ink() const override;
    void SetTextHeight(int height) override;
    [[nodiscard]] int TextWidth(std::string_view text) override;
    void Write(Point at, std::string_view text, Anchor anchor, Colour colour) override;
    void Polyline(std::span<const Point> points, const Pen& pen) override;
    void Box(const Rect& box, Colour frame, Colour fill) override;
    void GridLine(Point from, Point to) override;

private:
    [[nodiscard]] HDC Ruler() const { return ruler_ ? ruler_.get() : dc_; }
    void Stroke(std::span<const Point> points, HPEN pen) const;

    HDC dc_;
    Medium medium_;
    win::OwnedFont font_;
    win::OwnedPen gridPen_;
    win::OwnedDc ruler_;  // A metafile cannot measure text.
};

}  // namespace qarv::graph
