#include "win/docking_bar.h"

#include <algorithm>
#include <array>

#include "win/gdi.h"
#include "win/screen.h"

namespace qarv::win {
namespace {

constexpr DWORD kPaletteStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int kGripSize = 10;
constexpr int kPadding = 2;
constexpr int kDockingReach = 32;

POINT MousePosition() {
    POINT position{};
    GetCursorPos(&position);
    return position;
}

}  // namespace

bool DockingBar::Create(MessageTarget& frame, const std::string& title, const ToolbarOptions& options,
                        std::function<void()> arrangeFrame) {
    frame_ = frame;
    arrangeFrame_ = std::move(arrangeFrame);
    AddHandlers();
    const WindowClass windowClass{
        .name = "QarvDockingBar", .style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, .background = COLOR_BTNFACE};
    const bool created =
        strip_.Create(windowClass, {.title = title, .style = WS_CHILD | WS_VISIBLE, .parent = frame}) &&
        palette_.Create(windowClass,
                        {.title = title, .style = kPaletteStyle, .extendedStyle = WS_EX_TOOLWINDOW, .parent = frame}) &&
        toolbar_.Create(frame, options);
    if (created) SetParent(toolbar_, strip_);  // Its commands and notifications still go to the frame.
    return created;
}

void DockingBar::Show(bool shown) {
    shown_ = shown;
    strip_.Show(shown && !floats_);
    ShowWindow(palette_, shown && floats_ ? SW_SHOWNA : SW_HIDE);
    arrangeFrame_();
}

RECT DockingBar::Arrange(RECT area) {
    area_ = area;
    if (!shown_ || floats_) return area;
    const auto [width, height] = toolbar_.IdealSize();
    const int grip = Scaled(kGripSize);
    const int padding = Scaled(kPadding);
    const int thickness = (IsVertical() ? width : height) + 2 * padding;
    RECT strip = area;
    switch (side_) {
        case Side::Top: strip.bottom = area.top += thickness; break;
        case Side::Bottom: strip.top = area.bottom -= thickness; break;
        case Side::Left: strip.right = area.left += thickness; break;
        case Side::Right: strip.left = area.right -= thickness; break;
    }
    strip_.SetBounds(strip);
    toolbar_.SetBounds(IsVertical() ? RectAt(padding, grip, width, height) : RectAt(grip, padding, width, height));
    return area;
}

void DockingBar::AddHandlers() {
    strip_.On(WM_PAINT, [this] { PaintGrip(); });
    strip_.On(WM_LBUTTONDBLCLK, [this] { FloatAt(MousePosition()); });
    strip_.On(WM_LBUTTONDOWN, [this] {
        SetCapture(strip_);
        SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
    });
    strip_.On(WM_LBUTTONUP, [this](const Message& message) {
        if (GetCapture() != strip_) return;
        ReleaseCapture();
        POINT drop = message.Point();
        const RECT own = strip_.ClientBounds();
        if (PtInRect(&own, drop)) return;
        ClientToScreen(strip_, &drop);
        const auto side = SideAt(drop);
        side ? DockAt(*side) : FloatAt(drop);
    });

    palette_.On(WM_CLOSE, [this] { Show(false); });
    palette_.On(WM_NCLBUTTONDBLCLK, [this] { DockAt(side_); });
    palette_.On(WM_EXITSIZEMOVE, [this] {
        if (const auto side = SideAt(MousePosition())) DockAt(*side);
    });
    palette_.On(WM_MOUSEACTIVATE, [](const Message& message) {
        return LOWORD(message.lParam) == HTCLIENT ? Reply(MA_NOACTIVATE) : kUnhandled;
    });
}

std::optional<DockingBar::Side> DockingBar::SideAt(POINT point) const {
    ScreenToClient(frame_, &point);
    const int reach = Scaled(kDockingReach);
    RECT around = area_;
    InflateRect(&around, reach, reach);
    const std::array distances{point.y - area_.top, area_.bottom - point.y, point.x - area_.left,
                               area_.right - point.x};
    const auto nearest = std::ranges::min_element(distances);
    if (!PtInRect(&around, point) || *nearest > reach) return std::nullopt;
    return static_cast<Side>(nearest - distances.begin());
}

void DockingBar::DockAt(Side side) {
    side_ = side;
    floats_ = false;
    MoveInto(strip_);
    Show(true);
}

void DockingBar::FloatAt(POINT onScreen) {
    floats_ = true;
    MoveInto(palette_);
    const auto [width, height] = toolbar_.IdealSize();
    toolbar_.SetBounds(RectAt(0, 0, width, height));
    RECT bounds = RectAt(onScreen.x, onScreen.y, width, height);
    AdjustWindowRectEx(&bounds, kPaletteStyle, FALSE, WS_EX_TOOLWINDOW);
    palette_.SetBounds(bounds);
    Show(true);
}

void DockingBar::MoveInto(HWND window) {
    SetParent(toolbar_, window);
    toolbar_.SetVertical(IsVertical());
}

void DockingBar::PaintGrip() const {
    const PaintDc dc(strip_);
    const RECT client = strip_.ClientBounds();
    const int dot = Scaled(2);
    const int across = Scaled(4);
    for (int along = 3 * dot; along + 3 * dot < (IsVertical() ? client.right : client.bottom); along += 2 * dot) {
        const RECT spot = IsVertical() ? RectAt(along, across, dot, dot) : RectAt(across, along, dot, dot);
        FillRect(dc, &spot, GetSysColorBrush(COLOR_BTNSHADOW));
    }
}

}  // namespace qarv::win
