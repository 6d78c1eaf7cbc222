// The lower pane: the graph itself, and the mouse gestures and commands that change what it shows.
#pragma once

#include "graph/ui/workspace.h"
#include "win/commands.h"
#include "win/window.h"

namespace qarv::graph {

class CGraphView : public win::Window {
public:
    explicit CGraphView(const Workspace& workspace);

    [[nodiscard]] bool Create(HWND splitter, int id);
    [[nodiscard]] const win::CommandTable& Commands() const { return commands_; }

    // The pane keeps its picture, and plots again only after this.
    void Redraw();

    [[nodiscard]] bool IsDragging() const { return gesture_ != Gesture::None; }

private:
    enum class Gesture { None, Bar, Box, RubberBand };
    using HitTest = bool (CAnnotation::*)(const PlotFrame&, Point) const;

    void AddRangeCommands();
    void AddAnnotationCommands();
    void AddRangeCommand(int id, std::function<void()> change);
    void FinishRangeChange();
    void SetRange();

    void OnSize();
    void OnPaint();
    void DrawPicture(HDC dc);
    void DrawOutline(HDC dc) const;

    void OnButtonDown(Point point);
    void OnMouseMove(Point point);
    void OnButtonUp();
    void OnContextMenu(const win::Message& message);
    void ShowCursorFor(Point point) const;
    void EditProperties(const std::shared_ptr<CAnnotation>& annotation);

    [[nodiscard]] Mapping ScreenMapping() const;
    [[nodiscard]] Point ToPlot(POINT inClient) const { return ScreenMapping().ToPlot({inClient.x, inClient.y}); }
    [[nodiscard]] Point PointerInPlot() const;
    [[nodiscard]] std::shared_ptr<CAnnotation> AnnotationAt(Point point, std::initializer_list<HitTest> tests) const;

    CGraphDoc& doc_;
    DocumentViews& views_;
    win::CommandTable commands_;
    win::OwnedBitmap picture_;  // Empty when it is out of date.

    Gesture gesture_ = Gesture::None;
    std::shared_ptr<CAnnotation> moving_;
    std::shared_ptr<CAnnotation> contextAnnotation_;
    Point bandStart_;
    Point bandEnd_;
};

// Where a context menu opens: at the mouse, or near the pane's corner when a key asked for it.
[[nodiscard]] POINT ContextMenuPlace(HWND pane, const win::Message& message);

}  // namespace qarv::graph
