#include "graph/ui/print_preview.h"

#include "graph/core/renderer.h"
#include "graph/res/resource.h"
#include "graph/ui/gdi_canvas.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

constexpr int kHundredthsPerInch = 2540;
constexpr int kMostZoom = 2;
constexpr int kSurround = 12;
constexpr int kScrollStep = 32;

// In the device's pixels.
struct Paper {
    Size whole;
    Point margin;
    Size printable;
    Size perInch;
};

Paper PaperOf(HDC printer) {
    const auto ask = [&](int what) { return GetDeviceCaps(printer, what); };
    return {{ask(PHYSICALWIDTH), ask(PHYSICALHEIGHT)},
            {ask(PHYSICALOFFSETX), ask(PHYSICALOFFSETY)},
            {ask(HORZRES), ask(VERTRES)},
            {ask(LOGPIXELSX), ask(LOGPIXELSY)}};
}

// Without a printer there is still something to preview: A4 on its side.
constexpr Paper kStandardPaper{{3508, 2480}, {75, 75}, {3358, 2330}, {300, 300}};

void DrawPage(CGraphDoc& doc, HDC dc, Size printable) {
    GdiCanvas canvas(dc, GdiCanvas::Medium::Paper);
    DrawOnPaper(doc, canvas, printable);
}

// A metafile's frame is measured by the size that its device claims to have, not by its pixels per inch.
RECT FrameOn(HDC device, Size pixels) {
    return {0, 0, MulDiv(pixels.width, 100 * GetDeviceCaps(device, HORZSIZE), GetDeviceCaps(device, HORZRES)),
            MulDiv(pixels.height, 100 * GetDeviceCaps(device, VERTSIZE), GetDeviceCaps(device, VERTRES))};
}

}  // namespace

void PrintGraph(const Workspace& workspace) {
    const auto printer = workspace.app.Printer().RunPrintDialog(workspace.views.Frame(), 1);
    if (!printer) return;
    const HDC dc = printer->dc.get();
    const bool failed = [&] {
        win::PrintJob job(workspace.views.Frame(), dc, {.name = workspace.doc.title, .toFile = printer->toFile});
        job.PrintPage([&] { DrawPage(workspace.doc, dc, PaperOf(dc).printable); });
        return !job.Finish() && !job.WasCancelled();
    }();
    if (failed) workspace.app.Warn(IDS_CANNOT_PRINT);
}

PrintPreview::PrintPreview(const Workspace& workspace, const std::function<void(bool print)>& close)
    : workspace_(workspace), buttons_(IDD_PREVIEW_BAR) {
    On(WM_SIZE, [this] { Arrange(); });
    buttons_.OnClick(ID_PREVIEW_PRINT, [close] { close(true); });
    for (const int id : {ID_PREVIEW_CLOSE, IDCANCEL, IDOK}) buttons_.OnClick(id, [close] { close(false); });
    buttons_.OnClick(ID_PREVIEW_ZOOM_IN, [this] { SetZoom(zoom_ + 1); });
    buttons_.OnClick(ID_PREVIEW_ZOOM_OUT, [this] { SetZoom(zoom_ - 1); });
    view_.On(WM_PAINT, [this] { PaintPage(); });
    view_.On(WM_LBUTTONDOWN, [this] { SetZoom((zoom_ + 1) % (kMostZoom + 1)); });
    view_.On(WM_HSCROLL, [this](const win::Message& m) { Scroll(SB_HORZ, LOWORD(m.wParam)); });
    view_.On(WM_VSCROLL, [this](const win::Message& m) { Scroll(SB_VERT, LOWORD(m.wParam)); });
}

bool PrintPreview::Create(HWND frame) {
    return Window::Create({.name = "QarvPreview", .background = COLOR_BTNFACE},
                          {.style = WS_CHILD | WS_CLIPCHILDREN, .parent = frame}) &&
           buttons_.Create(Handle()) &&
           view_.Create({.name = "QarvPreviewPage", .background = COLOR_APPWORKSPACE},
                        {.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, .parent = Handle()});
}

void PrintPreview::Refresh() {
    const win::OwnedDc printer = workspace_.app.Printer().CreateDc();
    const win::WindowDc screen(nullptr);
    const HDC device = printer ? printer.get() : static_cast<HDC>(screen);
    const Paper paper = printer ? PaperOf(device) : kStandardPaper;
    const auto across = [&](int pixels) { return MulDiv(pixels, kHundredthsPerInch, paper.perInch.width); };
    const auto down = [&](int pixels) { return MulDiv(pixels, kHundredthsPerInch, paper.perInch.height); };
    paper_ = {std::max(across(paper.whole.width), 1), std::max(down(paper.whole.height), 1)};
    printable_ = win::RectAt(across(paper.margin.x), down(paper.margin.y), across(paper.printable.width),
                             down(paper.printable.height));

    const RECT frame = FrameOn(device, paper.printable);
    win::Owned<HDC, CloseEnhMetaFile> recording(CreateEnhMetaFileA(device, nullptr, &frame, nullptr));
    DrawPage(workspace_.doc, recording.get(), paper.printable);
    page_.reset(CloseEnhMetaFile(recording.release()));
    SetZoom(0);
}

bool PrintPreview::TakeKey(MSG& message) const {
    return message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && IsDialogMessageA(buttons_, &message);
}

void PrintPreview::Arrange() {
    if (!view_.Exists()) return;
    const RECT client = ClientBounds();
    view_.SetBounds({0, win::Height(buttons_.Bounds()), client.right, client.bottom});
    SetZoom(zoom_);
}

void PrintPreview::SetZoom(int zoom) {
    zoom_ = zoom;
    buttons_.Item(ID_PREVIEW_ZOOM_IN).Enable(zoom < kMostZoom);
    buttons_.Item(ID_PREVIEW_ZOOM_OUT).Enable(zoom > 0);
    if (IsVisible() && !win::WindowRef(GetFocus()).IsEnabled()) buttons_.Item(ID_PREVIEW_CLOSE).Focus();

    const SIZE paper = ShownPaperSize();
    const RECT window = view_.Bounds();
    for (const auto& [bar, length, room, otherBar] :
         {std::tuple{SB_HORZ, paper.cx, win::Width(window), SM_CXVSCROLL},
          std::tuple{SB_VERT, paper.cy, win::Height(window), SM_CYHSCROLL}}) {
        const int whole = zoom == 0 ? 0 : length + 2 * win::Scaled(kSurround);
        const int page = std::max(room - GetSystemMetrics(otherBar), 1);
        const SCROLLINFO range{sizeof range, SIF_ALL, 0, whole, static_cast<UINT>(page), (whole - page) / 2};
        SetScrollInfo(view_, bar, &range, TRUE);
    }
    view_.Invalidate();
}

void PrintPreview::Scroll(int bar, int request) {
    SCROLLINFO state{.cbSize = sizeof state, .fMask = SIF_ALL};
    GetScrollInfo(view_, bar, &state);
    const int before = state.nPos;
    switch (request) {
        case SB_LINEUP: state.nPos -= win::Scaled(kScrollStep); break;
        case SB_LINEDOWN: state.nPos += win::Scaled(kScrollStep); break;
        case SB_PAGEUP: state.nPos -= static_cast<int>(state.nPage); break;
        case SB_PAGEDOWN: state.nPos += static_cast<int>(state.nPage); break;
        case SB_THUMBTRACK: state.nPos = state.nTrackPos; break;
    }
    const int moved = before - SetScrollInfo(view_, bar, &state, TRUE);
    ScrollWindow(view_, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, nullptr, nullptr);
}

void PrintPreview::PaintPage() const {
    const win::PaintDc dc(view_);
    const RECT client = view_.ClientBounds();
    const SIZE size = ShownPaperSize();
    const auto start = [&](int bar, int length, int room) {
        return std::max((room - length) / 2, win::Scaled(kSurround)) - GetScrollPos(view_, bar);
    };
    const RECT sheet =
        win::RectAt(start(SB_HORZ, size.cx, client.right), start(SB_VERT, size.cy, client.bottom), size.cx, size.cy);
    Rectangle(dc, sheet.left, sheet.top, sheet.right, sheet.bottom);

    const auto scaled = [&](int length) { return MulDiv(length, size.cx, paper_.cx); };
    const RECT printed = win::RectAt(sheet.left + scaled(printable_.left), sheet.top + scaled(printable_.top),
                                     scaled(win::Width(printable_)), scaled(win::Height(printable_)));
    PlayEnhMetaFile(dc, page_.get(), &printed);
}

// The whole sheet fits at first; each step of zoom adds as much again.
SIZE PrintPreview::ShownPaperSize() const {
    const RECT window = view_.Bounds();
    const double surround = 2 * win::Scaled(kSurround);
    const double fit =
        std::min((win::Width(window) - surround) / paper_.cx, (win::Height(window) - surround) / paper_.cy);
    const double scale = std::max(fit, 0.0) * (1 + zoom_);
    return {Truncated(paper_.cx * scale), Truncated(paper_.cy * scale)};
}

}  // namespace qarv::graph
