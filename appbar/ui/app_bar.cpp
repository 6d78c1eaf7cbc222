#include "appbar/ui/app_bar.h"

#include <shellapi.h>

#include <utility>

#include "appbar/res/ids.h"
#include "appbar/ui/picture.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"
#include "win/system_clock.h"

namespace qarv::appbar {
namespace {

constexpr COLORREF kNavy = RGB(0x1F, 0x4E, 0x79);  // As in the logos.
constexpr int kAutoHideTimer = 1;
constexpr Milliseconds kAutoHidePeriod = 800ms;
constexpr Milliseconds kSlideTime = 400ms;
constexpr Milliseconds kSlideStep = 10ms;

// A floating bar has the system's frame. A docked one draws its own, since the system's is no longer thin enough.
constexpr DWORD kFloatingStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int kDockedFrame = 4;

UINT NoticeMessage() {
    return RegisterWindowMessageA("AppBarNotify");
}

struct ShellAnswer {
    UINT_PTR result;
    Box box;
};

ShellAnswer TellShell(HWND bar, DWORD request, Edge edge = Edge::Left, const Box& box = {}, LPARAM parameter = 0) {
    APPBARDATA data{sizeof data, bar, NoticeMessage(), static_cast<UINT>(edge), ToRect(box), parameter};
    const UINT_PTR result = SHAppBarMessage(request, &data);
    return {result, ToBox(data.rc)};
}

Point Mouse() {
    POINT point{};
    GetCursorPos(&point);
    return {point.x, point.y};
}

bool IsDown(int virtualKey) {
    return GetAsyncKeyState(virtualKey) < 0;
}

bool DragsFullWindows() {
    BOOL on = FALSE;
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
    return on != FALSE;
}

Box PartWay(const Box& from, const Box& to, Milliseconds elapsed) {
    const auto between = [&](int a, int b) { return a + static_cast<int>((b - a) * elapsed / kSlideTime); };
    return {between(from.left, to.left), between(from.top, to.top), between(from.right, to.right),
            between(from.bottom, to.bottom)};
}

// The hit-test code of the edge that faces the middle of the screen.
LRESULT InnerEdge(Edge edge) {
    constexpr LRESULT kCodes[] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};
    return kCodes[static_cast<int>(edge)];
}

Edge Opposite(Edge edge) {
    return static_cast<Edge>((static_cast<int>(edge) + 2) % 4);
}

}  // namespace

CAppBar::CAppBar(int templateId) : Dialog(templateId), background_(CreateSolidBrush(kNavy)), docking_(*this) {
    HandleShell();
    HandleAutoHide();
    HandleDragging();
    HandleFrame();
}

void CAppBar::StartDocking(ByteView storedState, Size floatingClient) {
    RECT frame = ToRect(Box::At({}, floatingClient));
    AdjustWindowRectEx(&frame, kFloatingStyle, FALSE, static_cast<DWORD>(GetWindowLongA(*this, GWL_EXSTYLE)));
    const Size floatingSize = ToBox(frame).Extent();

    const BarState defaults{.floating = Box::At(ToBox(ScreenBounds()).Corner(), floatingSize)};
    BarState state = DecodeBarState(storedState, defaults);
    state.floating = Box::At(state.floating.Corner(), floatingSize);

    // The screen on which it floated may be gone.
    const RECT floating = ToRect(state.floating);
    if (MonitorFromRect(&floating, MONITOR_DEFAULTTONULL) == nullptr) state.floating = defaults.floating;

    TellShell(*this, ABM_NEW);
    docking_.Apply(state);
    StartTimer(kAutoHideTimer, kAutoHidePeriod);
}

void CAppBar::Toggle(bool BarState::*option) {
    BarState state = State();
    state.*option = !(state.*option);
    docking_.Apply(state);
}

ScreenMetrics CAppBar::Metrics() const {
    return {
        .screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
        .floatingZone = ToBox(win::WorkArea()).Grown(-GetSystemMetrics(SM_CXVSCROLL), -GetSystemMetrics(SM_CYHSCROLL)),
        .sliver = {2 * GetSystemMetrics(SM_CXBORDER), 2 * GetSystemMetrics(SM_CYBORDER)},
        .dpi = win::ScreenDpi(),
    };
}

TaskbarState CAppBar::Taskbar() const {
    const UINT_PTR bits = TellShell(*this, ABM_GETSTATE).result;
    return {.autoHide = (bits & ABS_AUTOHIDE) != 0, .alwaysOnTop = (bits & ABS_ALWAYSONTOP) != 0};
}

Box CAppBar::RoomAlong(Edge edge, const Box& room) const {
    return TellShell(*this, ABM_QUERYPOS, edge, room).box;
}

void CAppBar::Reserve(Edge edge, const Box& strip) {
    TellShell(*this, ABM_SETPOS, edge, strip);
}

bool CAppBar::ClaimAutoHide(Edge edge) {
    return TellShell(*this, ABM_SETAUTOHIDEBAR, edge, {}, TRUE).result != 0;
}

void CAppBar::ReleaseAutoHide() {
    for (const Edge edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        const auto holder = reinterpret_cast<HWND>(TellShell(*this, ABM_GETAUTOHIDEBAR, edge).result);
        if (holder == Handle()) TellShell(*this, ABM_SETAUTOHIDEBAR, edge, {}, FALSE);
    }
}

void CAppBar::ReportAutoHideRefused() {
    win::ShowError(*this, win::LoadText(IDS_AUTO_HIDE_REFUSED), Text());
}

void CAppBar::MoveTo(const Box& place) {
    SetBounds(ToRect(place));
}

void CAppBar::SlideTo(const Box& place) {
    const Box start = ToBox(ScreenBounds());
    if (start == place) return;
    if (IsVisible() && DragsFullWindows()) {
        win::SystemClock clock;
        const Milliseconds begun = clock.Ticks();
        for (Milliseconds elapsed{}; elapsed < kSlideTime; elapsed = clock.Ticks() - begun) {
            MoveTo(PartWay(start, place, elapsed));
            UpdateWindow(*this);
            clock.Sleep(kSlideStep);
        }
    }
    MoveTo(place);
}

void CAppBar::SetLayer(Layer layer) {
    const HWND after = layer == Layer::Topmost ? HWND_TOPMOST : layer == Layer::Bottom ? HWND_BOTTOM : HWND_NOTOPMOST;
    SetWindowPos(*this, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TellShell(*this, ABM_ACTIVATE);
}

void CAppBar::ShowAsAt(Edge edge) {
    if (std::exchange(shownEdge_, edge) == edge) return;
    SetWindowLongA(*this, GWL_STYLE,
                   static_cast<LONG>(IsDocked() ? Style() & ~kFloatingStyle : Style() | kFloatingStyle));
    SetWindowPos(*this, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    OnEdgeChanged();
}

void CAppBar::HandleShell() {
    On(NoticeMessage(), [this](const win::Message& notice) { OnShellNotice(notice); });
    Observe(WM_ACTIVATE, [this] { TellShell(*this, ABM_ACTIVATE); });
    Observe(WM_WINDOWPOSCHANGED, [this] { TellShell(*this, ABM_WINDOWPOSCHANGED); });
    Observe(WM_DESTROY, [this] {
        StopTimer(kAutoHideTimer);
        ReleaseAutoHide();
        TellShell(*this, ABM_REMOVE);
    });
}

void CAppBar::HandleAutoHide() {
    OnTimer(kAutoHideTimer, [this] { ConcealUnlessWanted(); });
    Observe(WM_NCMOUSEMOVE, [this] { docking_.Reveal(); });
    Observe(WM_ACTIVATE, [this](const win::Message& message) {
        if (LOWORD(message.wParam) == WA_INACTIVE) docking_.Conceal();
    });
}

void CAppBar::HandleDragging() {
    On(WM_NCHITTEST, [this](const win::Message& message) { return HitTest(message); });
    On(WM_ENTERSIZEMOVE, [this] { docking_.BeginDrag(); });
    On(WM_MOVING, [this](const win::Message& message) {
        RECT& dragged = message.Data<RECT>();
        dragged = ToRect(docking_.DragTo(Mouse(), ToBox(dragged), IsDown(VK_CONTROL)));
        return TRUE;
    });
    On(WM_SIZING, [this](const win::Message& message) {
        message.Data<RECT>() = ToRect(State().floating);
        return TRUE;
    });
    On(WM_EXITSIZEMOVE, [this] { docking_.EndDrag(ToBox(ScreenBounds()).Corner()); });
    On(WM_GETMINMAXINFO, [this](const win::Message& message) { LimitSize(message.Data<MINMAXINFO>()); });
}

void CAppBar::HandleFrame() {
    On(WM_CTLCOLORDLG, [this] { return reinterpret_cast<LRESULT>(Background()); });
    On(WM_NCCALCSIZE, [this](const win::Message& message) {
        if (!IsDocked()) return win::kUnhandled;
        InflateRect(&message.Data<RECT>(), -win::Scaled(kDockedFrame), -win::Scaled(kDockedFrame));
        return win::Reply(0);
    });
    On(WM_NCPAINT, [this] {
        if (!IsDocked()) return win::kUnhandled;
        PaintFrame();
        return win::Reply(0);
    });
}

void CAppBar::OnShellNotice(const win::Message& notice) {
    if (notice.wParam == ABN_STATECHANGE) docking_.OnTaskbarChanged();
    if (notice.wParam == ABN_POSCHANGED) docking_.OnTaskbarMoved();
    if (notice.wParam == ABN_FULLSCREENAPP) docking_.OnFullScreenProgram(notice.lParam != 0);
}

void CAppBar::ConcealUnlessWanted() {
    const Box nearby =
        ToBox(ScreenBounds()).Grown(2 * GetSystemMetrics(SM_CXDOUBLECLK), 2 * GetSystemMetrics(SM_CYDOUBLECLK));
    if (GetActiveWindow() != Handle() && !nearby.Contains(Mouse())) docking_.Conceal();
}

LRESULT CAppBar::HitTest(const win::Message& message) const {
    const LRESULT hit = DefWindowProcA(*this, message.id, message.wParam, message.lParam);
    if (hit == HTCLIENT)
        return IsDown(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) ? HTCAPTION : HTCLIENT;
    if (!IsDocked()) return hit;

    const Box innerEdge = StripAlong(Opposite(ShownEdge()), ToBox(ScreenBounds()), win::Scaled(kDockedFrame));
    return innerEdge.Contains({message.Point().x, message.Point().y}) ? InnerEdge(ShownEdge()) : HTBORDER;
}

void CAppBar::LimitSize(MINMAXINFO& limits) const {
    // During a drag the bar takes the size of whichever edge it is over.
    limits.ptMinTrackSize = {1, 1};
    if (IsDocked() || docking_.IsDragging()) return;

    const Size least = State().floating.Extent();
    const Size screen = Metrics().screen;
    limits.ptMinTrackSize = {least.width, least.height};
    limits.ptMaxTrackSize = {std::max(screen.width / 2, least.width), std::max(screen.height / 2, least.height)};
}

void CAppBar::PaintFrame() const {
    const Box whole = Box::At({}, ToBox(ScreenBounds()).Extent());
    const HDC dc = GetWindowDC(*this);
    for (const Edge edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        const RECT strip = ToRect(StripAlong(edge, whole, win::Scaled(kDockedFrame)));
        FillRect(dc, &strip, Background());
    }
    ReleaseDC(*this, dc);
}

}  // namespace qarv::appbar
