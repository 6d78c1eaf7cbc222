#include "sumeditor/ui/expression_view.h"

#include "sumeditor/res/ids.h"
#include "win/commands.h"
#include "win/screen.h"

namespace qarv::sumeditor {
namespace {

constexpr RECT kPlaceInDialogUnits{7, 7, 251, 24};
constexpr int kTooltipHeight = 20;
constexpr int kMenuOffset = 5;

constexpr std::string_view kRichTextHeader =
    R"({\rtf1\ansi\deff0\deftab720{\fonttbl{\f0\fswiss MS Sans Serif;}{\f1\froman\fcharset2 Symbol;})"
    R"({\f2\froman Times New;}{\f3\froman Times New Roman;}})"
    R"({\colortbl\red0\green127\blue0;\red0\green255\blue0;\red0\green0\blue255;}\deflang2057\pard)";
constexpr std::string_view kRichTextTrailer = R"(\plain\par})";

std::string_view ColourOf(Glyph::Kind kind) {
    if (kind == Glyph::Kind::Operator) return "";
    return kind == Glyph::Kind::Letter ? R"(\cf0)" : R"(\cf2)";
}

std::string BuildRichText(const Expression& expression) {
    std::string text(kRichTextHeader);
    for (const Glyph& glyph : expression.Glyphs()) {
        text += fmt::format(R"(\plain\f2\fs25{} {})", ColourOf(glyph.kind), glyph.character);
    }
    return text.append(kRichTextTrailer);
}

DWORD CALLBACK StreamText(DWORD_PTR cookie, BYTE* buffer, LONG room, LONG* count) {
    auto& rest = *reinterpret_cast<std::string_view*>(cookie);
    *count = static_cast<LONG>(rest.copy(reinterpret_cast<char*>(buffer), room));
    rest.remove_prefix(*count);
    return 0;
}

}  // namespace

CCalcRichEditCtrl::CCalcRichEditCtrl(Describer describe, Action onSelection)
    : describe_(std::move(describe)), onSelection_(std::move(onSelection)) {
    On(WM_SETCURSOR, [] {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    });
    On(WM_LBUTTONDOWN, [this](const win::Message& message) { BeginDrag(message.Point().x); });
    On(WM_LBUTTONDBLCLK, [this](const win::Message& message) { BeginDrag(message.Point().x); });
    On(WM_MOUSEMOVE, [this](const win::Message& message) { DragTo(message.Point().x); });
    On(WM_LBUTTONUP, [this](const win::Message& message) { EndDrag(message.Point().x); });
    On(WM_RBUTTONDOWN, [this](const win::Message& press) { OnRightButton(press); });
    On(WM_CONTEXTMENU, [this](const win::Message& request) { OnMenuRequest(request); });

    // The tooltips' control sees the mouse first.
    for (const UINT id : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN}) {
        Observe(id, [this](const win::Message& message) {
            const MSG relayed{*this, message.id, message.wParam, message.lParam};
            tooltips_.Send(TTM_RELAYEVENT, 0, &relayed);
        });
    }
}

void CCalcRichEditCtrl::Create(HWND dialog) {
    LoadLibraryExA("riched20.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);  // For the rest of the run.

    RECT place = kPlaceInDialogUnits;
    MapDialogRect(dialog, &place);
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | WS_TABSTOP | ES_READONLY | ES_WANTRETURN |
                             ES_AUTOHSCROLL | ES_NOHIDESEL;
    Attach(win::CreateControl(RICHEDIT_CLASSA,
                              {.style = kStyle, .bounds = place, .parent = dialog, .id = IDC_EXPRESSION}));
    // First in the tab order, as it is first on the window.
    SetWindowPos(*this, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const CHARFORMATA format{.cbSize = sizeof format,
                             .dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD,
                             .dwEffects = CFE_BOLD,
                             .yHeight = 250,
                             .szFaceName = "Arial"};
    Send(EM_SETCHARFORMAT, SCF_DEFAULT, &format);
    tooltips_ = win::CreateControl(TOOLTIPS_CLASSA, {.style = WS_POPUP | TTS_NOPREFIX, .parent = dialog});
}

void CCalcRichEditCtrl::ShowExpression(const Expression& expression) {
    expression_ = &expression;
    selected_.reset();
    Redraw();
    Select({0, 0});
    PlaceTooltips();
}

void CCalcRichEditCtrl::Refresh() {
    const CHARRANGE selection = Selection();
    Redraw();
    Select(selection);
    Snap();
    PlaceTooltips();
}

void CCalcRichEditCtrl::Redraw() {
    const std::string text = BuildRichText(*expression_);
    std::string_view rest = text;
    EDITSTREAM stream{.dwCookie = reinterpret_cast<DWORD_PTR>(&rest), .pfnCallback = StreamText};
    Send(EM_STREAMIN, SF_RTF, &stream);
}

void CCalcRichEditCtrl::PlaceTooltips() {
    TTTOOLINFOA tool{.cbSize = sizeof tool, .hwnd = *this};
    for (tool.uId = tooltips_.Send(TTM_GETTOOLCOUNT); tool.uId > 0; --tool.uId) tooltips_.Send(TTM_DELTOOLA, 0, &tool);

    const std::vector<Glyph>& glyphs = expression_->Glyphs();
    for (int position = 0; position < std::ssize(glyphs); ++position) {
        if (glyphs[position].operand == nullptr) continue;
        std::string text = describe_(*glyphs[position].operand);
        const POINT corner = CaretPoint(position);
        ++tool.uId;
        tool.rect = {corner.x, corner.y, CaretPoint(position + 1).x, corner.y + win::Scaled(kTooltipHeight)};
        tool.lpszText = text.data();
        tooltips_.Send(TTM_ADDTOOLA, 0, &tool);
    }
}

void CCalcRichEditCtrl::BeginDrag(int x) {
    if (expression_ == nullptr) return;
    const auto character = CharacterAt(x);
    dragOrigin_ = character ? CHARRANGE{*character, *character + 1} : CHARRANGE{0, 0};
    Select(*dragOrigin_);
    Snap();
    Focus();
    SetCapture(*this);
}

void CCalcRichEditCtrl::DragTo(int x) {
    if (!dragOrigin_) return;
    const auto character = CharacterAt(x);
    Select({std::min<LONG>(dragOrigin_->cpMin, character.value_or(0)),
            std::max<LONG>(dragOrigin_->cpMax, character ? *character + 1 : 0)});
}

// A drag ends before the character under the mouse when it went to the right, and at it when it went to the left.
void CCalcRichEditCtrl::EndDrag(int x) {
    if (!dragOrigin_) return;
    const LONG character = CharacterAt(x).value_or(0);
    if (character > dragOrigin_->cpMax) {
        Select({dragOrigin_->cpMin, character});
    } else if (character < dragOrigin_->cpMin) {
        Select({character, dragOrigin_->cpMax});
    }
    dragOrigin_.reset();
    Snap();
    Focus();
    ReleaseCapture();
}

void CCalcRichEditCtrl::Snap() {
    const auto [start, end] = Selection();
    selected_ = expression_->HitTest(start, end);
    Select({selected_->start, selected_->end});
    onSelection_();
}

void CCalcRichEditCtrl::ShowMenu(POINT onScreen) {
    win::ShowContextMenu(Root(), selected_ && selected_->isOperator ? IDR_OPERATOR_MENU : IDR_ITEM_MENU, onScreen);
}

void CCalcRichEditCtrl::OnRightButton(const win::Message& press) {
    Focus();
    POINT point = press.Point();
    ClientToScreen(*this, &point);
    ShowMenu({point.x + kMenuOffset, point.y + kMenuOffset});
}

void CCalcRichEditCtrl::OnMenuRequest(const win::Message& request) {
    const POINT point = request.Point();
    const bool byKeyboard = point.x == -1 && point.y == -1;
    ShowMenu(byKeyboard ? POINT{ScreenBounds().left + kMenuOffset, ScreenBounds().top + kMenuOffset} : point);
}

POINT CCalcRichEditCtrl::CaretPoint(int position) const {
    POINTL point{};
    Send(EM_POSFROMCHAR, &point, position);
    return {point.x, point.y};
}

std::optional<int> CCalcRichEditCtrl::CharacterAt(int x) const {
    for (int position = 0; position < std::ssize(expression_->Glyphs()); ++position) {
        if (CaretPoint(position).x <= x && x <= CaretPoint(position + 1).x) return position;
    }
    return std::nullopt;
}

CHARRANGE CCalcRichEditCtrl::Selection() const {
    CHARRANGE range{};
    Send(EM_EXGETSEL, 0, &range);
    return range;
}

}  // namespace qarv::sumeditor
