#include "graph/ui/graph_view.h"

#include <ranges>
#include <utility>

#include "graph/core/renderer.h"
#include "graph/res/resource.h"
#include "graph/ui/annotation_sheet.h"
#include "graph/ui/gdi_canvas.h"
#include "graph/ui/set_range_dialog.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

Stride StrideOfKeys() {
    return GetKeyState(VK_SHIFT) < 0 ? Stride::Page : Stride::Division;
}

// The system font does not grow with the screen's resolution beyond a point.
void MeasureText(Page& page, HWND window) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(win::WindowDc(window), &metrics);
    page.lineHeight = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, win::Scaled(Page{}.lineHeight));
    page.charWidth = std::max<int>(metrics.tmAveCharWidth, win::Scaled(Page{}.charWidth));
}

}  // namespace

CGraphView::CGraphView(const Workspace& workspace) : doc_(workspace.doc), views_(workspace.views) {
    AddRangeCommands();
    AddAnnotationCommands();
    On(WM_SIZE, [this] { OnSize(); });
    On(WM_PAINT, [this] { OnPaint(); });
    On(WM_LBUTTONDOWN, [this](const win::Message& m) { OnButtonDown(ToPlot(m.Point())); });
    On(WM_MOUSEMOVE, [this](const win::Message& m) { OnMouseMove(ToPlot(m.Point())); });
    On(WM_LBUTTONUP, [this] { OnButtonUp(); });
    On(WM_LBUTTONDBLCLK,
       [this](const win::Message& m) { EditProperties(AnnotationAt(ToPlot(m.Point()), {&CAnnotation::HitTestBox})); });
    On(WM_CONTEXTMENU, [this](const win::Message& m) { OnContextMenu(m); });
    On(WM_SETCURSOR, [this] {
        ShowCursorFor(PointerInPlot());
        return TRUE;
    });
    // The end of a drag, as the Delete of an annotation, marks the graph modified as it redraws it: an embedded graph
    // would lose the change otherwise.
    On(WM_CAPTURECHANGED, [this] {
        if (std::exchange(gesture_, Gesture::None) != Gesture::None) views_.Redraw();
    });
}

bool CGraphView::Create(HWND splitter, int id) {
    MeasureText(doc_.page, splitter);
    return Window::Create({.name = "QarvGraphPane", .style = CS_DBLCLKS, .background = win::WindowClass::kNoBackground},
                          {.style = WS_CHILD | WS_VISIBLE | WS_BORDER, .parent = splitter, .id = id});
}

void CGraphView::Redraw() {
    picture_.reset();
    Invalidate();
}

void CGraphView::AddRangeCommands() {
    Viewport& viewport = doc_.viewport;
    const AxisLines& axes = doc_.Axes();
    AddRangeCommand(ID_ZOOM_OUT_X, [&] { viewport.ZoomOutTime(); });
    AddRangeCommand(ID_ZOOM_OUT_Y, [&] { viewport.ZoomOutValues(axes); });
    AddRangeCommand(ID_ZOOM_OUT_XY, [&] {
        viewport.ZoomOutTime();
        viewport.ZoomOutValues(axes);
    });
    AddRangeCommand(ID_MOVE_LEFT, [&] { viewport.MoveLeft(StrideOfKeys()); });
    AddRangeCommand(ID_MOVE_RIGHT, [&] { viewport.MoveRight(StrideOfKeys()); });
    AddRangeCommand(ID_MOVE_UP, [&] { viewport.MoveValues(+1, StrideOfKeys(), axes); });
    AddRangeCommand(ID_MOVE_DOWN, [&] { viewport.MoveValues(-1, StrideOfKeys(), axes); });
    AddRangeCommand(ID_SCALE_MONTH, [&] { viewport.SetTimeScale(30 * 24h); });
    AddRangeCommand(ID_SCALE_WEEK, [&] { viewport.SetTimeScale(7 * 24h); });
    AddRangeCommand(ID_SCALE_DAY, [&] { viewport.SetTimeScale(24h); });
    AddRangeCommand(ID_SCALE_4_HOURS, [&] { viewport.SetTimeScale(4h); });
    AddRangeCommand(ID_SCALE_2_HOURS, [&] { viewport.SetTimeScale(2h); });
    AddRangeCommand(ID_STATE_RECALL, [&] { viewport.Recall(axes); });
    AddRangeCommand(ID_AUTOSCALE, [this] { doc_.AutoscaleY(); });
    commands_.Add(ID_SET_RANGE, [this] { SetRange(); });
    commands_.Add(ID_STATE_SET, [this] {
        doc_.viewport.stored = doc_.viewport.shown;
        Focus();
        views_.MarkModified();
    });
}

void CGraphView::AddAnnotationCommands() {
    commands_.Add(ID_ANNOTATE_VERTICAL, [this] {
        doc_.AddVerticalAnnotation(PointerInPlot());
        views_.Redraw();
    });
    commands_.Add(ID_ANNOTATE_HORIZONTAL, [this] {
        doc_.AddHorizontalAnnotation(PointerInPlot());
        views_.Redraw();
    });
    commands_.Add(ID_ANNOTATION_PROPERTIES, [this] { EditProperties(std::exchange(contextAnnotation_, nullptr)); });
    commands_.Add(ID_DELETE_ANNOTATION, [this] {
        std::erase(doc_.annotations, std::exchange(contextAnnotation_, nullptr));
        views_.Redraw();
    });
}

// A held key repeats faster than the pane paints, and each step must start from the rounded result of the one before.
void CGraphView::AddRangeCommand(int id, std::function<void()> change) {
    commands_.Add(id, [this, change = std::move(change)] {
        doc_.LayOut();
        change();
        FinishRangeChange();
    });
}

void CGraphView::FinishRangeChange() {
    doc_.viewport.Keep();
    views_.Redraw();
    views_.NotifyGraphChanged();
    Focus();
}

void CGraphView::SetRange() {
    CSetRange dialog(doc_.viewport.shown, {doc_.HasLevels(kLeft), doc_.HasLevels(kRight)});
    if (dialog.RunModal(views_.Frame()) != IDOK) return;
    doc_.viewport.SetRange(dialog.Range());
    FinishRangeChange();
}

void CGraphView::OnSize() {
    const RECT client = ClientBounds();
    const Size pixels{client.right, client.bottom};
    if (pixels == doc_.page.pixels) return;
    doc_.page.pixels = pixels;
    doc_.viewport.StartAfresh();
    views_.Redraw();
}

void CGraphView::OnPaint() {
    const win::PaintDc dc(Handle());
    const auto [width, height] = doc_.page.pixels;
    const bool isOutOfDate = !picture_;
    if (isOutOfDate) picture_.reset(CreateCompatibleBitmap(dc, width, height));
    const win::OwnedDc memory(CreateCompatibleDC(dc));
    const win::Selection selected(memory.get(), picture_.get());
    if (isOutOfDate) DrawPicture(memory.get());
    BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    DrawOutline(dc);
    if (isOutOfDate) views_.OnGraphDrawn();
}

void CGraphView::DrawPicture(HDC dc) {
    const RECT client = ClientBounds();
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    GdiCanvas canvas(dc, GdiCanvas::Medium::Screen);
    DrawOnScreen(doc_, canvas);
}

// What is being dragged, over the picture of how things were.
void CGraphView::DrawOutline(HDC dc) const {
    if (gesture_ == Gesture::None) return;
    const auto outline = gesture_ == Gesture::Bar   ? moving_->Bar(doc_.Frame())
                         : gesture_ == Gesture::Box ? moving_->Box(doc_.Frame())
                                                    : Rect::Between(bandStart_, bandEnd_);
    if (!outline) return;
    const auto [low, high] = *outline;
    std::vector<Point> corners{low, {low.x, high.y}, high, {high.x, low.y}, low};
    if (gesture_ == Gesture::Bar) corners = {low, high};
    SetROP2(dc, R2_NOT);
    GdiCanvas canvas(dc, GdiCanvas::Medium::Screen);
    PlotCanvas(canvas, ScreenMapping())
        .Polyline(corners, {.style = gesture_ == Gesture::Box ? PenStyle::Dot : PenStyle::Solid});
}

void CGraphView::OnButtonDown(Point point) {
    Focus();
    if (gesture_ != Gesture::None) return;
    moving_ = AnnotationAt(point, {&CAnnotation::HitTestBar, &CAnnotation::HitTestBox});
    if (moving_) {
        gesture_ = moving_->HitTestBar(doc_.Frame(), point) ? Gesture::Bar : Gesture::Box;
        moving_->SetGrabPoint(point);
    } else if (const Size plot = doc_.Frame().size;
               doc_.Plot() && Rect{{1, 1}, {plot.width, plot.height}}.Contains(point)) {
        gesture_ = Gesture::RubberBand;
        bandStart_ = bandEnd_ = point;
    } else {
        return;
    }
    SetCapture(Handle());
    Invalidate();
}

void CGraphView::OnMouseMove(Point point) {
    const PlotFrame frame = doc_.Frame();
    switch (gesture_) {
        case Gesture::None: break;
        case Gesture::Bar: moving_->MoveBar(frame, point); break;
        case Gesture::Box: moving_->MoveBox(frame, point); break;
        case Gesture::RubberBand:
            bandEnd_ = {std::clamp(point.x, 1, frame.size.width), std::clamp(point.y, 1, frame.size.height)};
            break;
    }
    if (IsDragging()) Invalidate();
    views_.ShowPointerReadout(point);
}

void CGraphView::OnButtonUp() {
    if (!IsDragging()) return;
    const bool zooms = gesture_ == Gesture::RubberBand;
    ReleaseCapture();  // Which ends the gesture.
    if (!zooms) return;
    doc_.viewport.ZoomTo(Rect::Between(bandStart_, bandEnd_), doc_.Frame().size, doc_.Axes());
    FinishRangeChange();
}

void CGraphView::OnContextMenu(const win::Message& message) {
    const POINT onScreen = ContextMenuPlace(Handle(), message);
    POINT inClient = onScreen;
    ScreenToClient(Handle(), &inClient);
    contextAnnotation_ = AnnotationAt(ToPlot(inClient), {&CAnnotation::HitTestBox});
    win::ShowContextMenu(views_.Frame(), contextAnnotation_ ? IDR_ANNOTATION_POPUP : IDR_VIEW_POPUP, onScreen);
}

void CGraphView::ShowCursorFor(Point point) const {
    const auto bar = AnnotationAt(point, {&CAnnotation::HitTestBar});
    SetCursor(LoadCursorA(nullptr, !bar ? IDC_ARROW : bar->IsVertical() ? IDC_SIZEWE : IDC_SIZENS));
}

void CGraphView::EditProperties(const std::shared_ptr<CAnnotation>& annotation) {
    if (annotation && EditAnnotation(views_.Frame(), doc_, *annotation)) views_.Redraw();
}

Mapping CGraphView::ScreenMapping() const {
    return graph::ScreenMapping(doc_.page, doc_.DrawnPlot());
}

Point CGraphView::PointerInPlot() const {
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(Handle(), &pointer);
    return ToPlot(pointer);
}

// The one drawn last is on top.
// Also in a plot too small to draw, where the annotations lie where they were last drawn.
std::shared_ptr<CAnnotation> CGraphView::AnnotationAt(Point point, std::initializer_list<HitTest> tests) const {
    for (auto annotation = doc_.annotations.rbegin(); annotation != doc_.annotations.rend(); ++annotation) {
        const auto isHit = [&](HitTest test) { return std::invoke(test, *annotation, doc_.Frame(), point); };
        if (std::ranges::any_of(tests, isHit)) return *annotation;
    }
    return nullptr;
}

POINT ContextMenuPlace(HWND pane, const win::Message& message) {
    POINT place = message.Point();
    if (place.x == -1 && place.y == -1) {
        place = {5, 5};
        ClientToScreen(pane, &place);
    }
    return place;
}

}  // namespace qarv::graph
