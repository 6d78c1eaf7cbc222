#include "graph/ui/gdi_canvas.h"

#include <array>
#include <numeric>
#include <vector>

namespace qarv::graph {
namespace {

COLORREF ToSystem(Colour colour) {
    return static_cast<COLORREF>(colour) & 0xFFFFFF;
}

win::OwnedPen MakePen(const Pen& pen) {
    constexpr std::array kStyles{PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    return win::OwnedPen(CreatePen(kStyles[static_cast<std::size_t>(pen.style)], pen.width, ToSystem(pen.colour)));
}

// On a screen the system's dots are dashes, which would compete with the data.
win::OwnedPen MakeFineDottedPen(Colour colour) {
    const LOGBRUSH brush{BS_SOLID, ToSystem(colour), 0};
    constexpr std::array<DWORD, 2> kOnAndOff{1, 3};
    return win::OwnedPen(
        ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1, &brush, kOnAndOff.size(), kOnAndOff.data()));
}

UINT ToSystem(Anchor anchor) {
    constexpr std::array<UINT, 5> kAlignments{TA_TOP | TA_LEFT, TA_TOP | TA_CENTER, TA_BASELINE | TA_LEFT,
                                              TA_BASELINE | TA_CENTER, TA_BASELINE | TA_RIGHT};
    return kAlignments[static_cast<std::size_t>(anchor)];
}

}  // namespace

GdiCanvas::GdiCanvas(HDC dc, Medium medium) : dc_(dc), medium_(medium) {
    if (medium == Medium::Metafile) ruler_.reset(CreateCompatibleDC(nullptr));
    if (medium == Medium::Screen) {
        gridPen_ = MakeFineDottedPen(Ink());
    } else if (medium == Medium::Metafile || GetDeviceCaps(dc, TECHNOLOGY) != DT_PLOTTER) {
        gridPen_ = MakePen({Ink(), PenStyle::Dot});
    }
    SetBkMode(dc_, TRANSPARENT);
}

GdiCanvas::~GdiCanvas() {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
}

Colour GdiCanvas::Ink() const {
    return medium_ == Medium::Screen ? Colour{GetSysColor(COLOR_WINDOWTEXT)} : Colour::Black;
}

void GdiCanvas::SetTextHeight(int height) {
    win::OwnedFont font(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial"));
    SelectObject(dc_, font.get());
    if (ruler_) SelectObject(ruler_.get(), font.get());
    font_ = std::move(font);
}

int GdiCanvas::TextWidth(std::string_view text) {
    return win::TextSize(Ruler(), text).cx;
}

void GdiCanvas::Write(Point at, std::string_view text, Anchor anchor, Colour colour) {
    if (text.empty()) return;

    // With the advance of each character recorded, a text keeps to its place however the picture is stretched.
    std::vector<INT> advances(medium_ == Medium::Metafile ? text.size() : 0);
    if (SIZE size{}; !advances.empty()) {
        GetTextExtentExPointA(Ruler(), text.data(), static_cast<int>(text.size()), 0, nullptr, advances.data(), &size);
        std::adjacent_difference(advances.begin(), advances.end(), advances.begin());
    }
    SetTextAlign(dc_, ToSystem(anchor));
    SetTextColor(dc_, ToSystem(colour));
    ExtTextOutA(dc_, at.x, at.y, 0, nullptr, text.data(), static_cast<UINT>(text.size()),
                advances.empty() ? nullptr : advances.data());
}

void GdiCanvas::Polyline(std::span<const Point> points, const Pen& pen) {
    Stroke(points, MakePen(pen).get());
}

void GdiCanvas::Box(const Rect& box, Colour frame, Colour fill) {
    const win::OwnedPen pen = MakePen({frame});
    const win::OwnedBrush brush(CreateSolidBrush(ToSystem(fill)));
    SelectObject(dc_, pen.get());
    SelectObject(dc_, brush.get());
    Rectangle(dc_, box.low.x, box.low.y, box.high.x + 1, box.high.y + 1);
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SelectObject(dc_, GetStockObject(BLACK_PEN));
}

void GdiCanvas::GridLine(Point from, Point to) {
    if (gridPen_) Stroke(std::array{from, to}, gridPen_.get());
}

// A metafile does not tell what was selected before, so stock objects take the place of ours.
void GdiCanvas::Stroke(std::span<const Point> points, HPEN pen) const {
    std::vector<POINT> onDevice;
    onDevice.reserve(points.size());
    for (const auto [x, y] : points) onDevice.push_back({x, y});
    SelectObject(dc_, pen);
    ::Polyline(dc_, onDevice.data(), static_cast<int>(onDevice.size()));
    SelectObject(dc_, GetStockObject(BLACK_PEN));
}

}  // namespace qarv::graph
