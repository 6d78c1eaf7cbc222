#include "panels/skeleton/panel_window.h"

#include <cmath>
#include <utility>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "panels/core/table_view.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/screen.h"

namespace qarv::panels {
namespace {

// The panels' font, in pixels at 96 DPI: it grows with the screen's DPI as the layout units do.
constexpr int kLabelFontHeight = 15;
constexpr int kSmallFontHeight = 14;
// The family leads the font mapper only where "MS Sans Serif" itself is missing, and there it must be a sans-serif
// one: the modern family (0x30) brings a font of fixed pitch, whose wider labels run into the controls beside them.
constexpr BYTE kPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
constexpr int kWindowMenuPosition = 2;
// Posted by a panel made as an icon to itself: by then its creation has put it down as an icon, and the size that it
// gets when it is restored can be set for good.
constexpr UINT kApplyRestoredSize = WM_APP + 1;

win::OwnedFont PanelFont(int height) {
    return win::OwnedFont(CreateFontA(win::Scaled(height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, kPitchAndFamily,
                                      "MS Sans Serif"));
}

// The units are those of the panels' own font, as a dialog's are of its font: the system font does not grow in step
// with the screen's DPI everywhere, and boxes measured in it would not fit the text that they hold.
SIZE LayoutBase(LayoutUnit unit, HFONT panelFont) {
    win::WindowDc screen(nullptr);
    const win::Selection font(screen, panelFont);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    if (unit == LayoutUnit::CharacterCells) return {metrics.tmAveCharWidth, metrics.tmHeight};
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32A(screen, kAlphabet, static_cast<int>(sizeof kAlphabet - 1), &extent);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// CharUpperA takes and gives a single character in the low byte of its pointer.
char Upper(char letter) {
    const auto inWord = reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(letter)));
    return static_cast<char>(reinterpret_cast<ULONG_PTR>(CharUpperA(inWord)));
}

// Where the dialog manager puts the focus for a label: on the control, with all of an edit's text selected; in an
// extended combo box, on the list inside it.
void FocusField(const win::WindowRef field) {
    HWND target = field;
    if (field.ClassName() == WC_COMBOBOXEXA) {
        if (const auto inner = reinterpret_cast<HWND>(field.Send(CBEM_GETCOMBOCONTROL))) target = inner;
    }
    SetFocus(target);
    if ((SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageA(target, EM_SETSEL, 0, -1);
}

// The box that DrawText aligns a label in, for a label that starts at, is centred on or ends at a point.
RECT LabelBox(POINT at, LabelAlign align) {
    constexpr LONG kReach = 4096;
    switch (align) {
        case LabelAlign::Centre: return {at.x - kReach, at.y, at.x + kReach, at.y + kReach};
        case LabelAlign::Right: return {at.x - kReach, at.y, at.x, at.y + kReach};
        case LabelAlign::Left: break;
    }
    return {at.x, at.y, at.x + kReach, at.y + kReach};
}

}  // namespace

PanelWindow::PanelWindow(LayoutUnit unit)
    : unit_(unit),
      font_(PanelFont(kLabelFontHeight)),
      smallFont_(PanelFont(kSmallFontHeight)),
      base_(LayoutBase(unit, font_.get())) {
    On(WM_CREATE, [this](const win::Message& message) -> LRESULT {
        // The panel has a fixed size: no sizing border.
        SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(Style() ^ WS_THICKFRAME));
        const auto& creation = message.Data<CREATESTRUCTA>();
        const auto* mdi = static_cast<const MDICREATESTRUCTA*>(creation.lpCreateParams);
        const auto* block = mdi != nullptr ? reinterpret_cast<const PanelCreateBlock*>(mdi->lParam) : nullptr;
        if (block == nullptr || block->image == nullptr) return -1;
        image_ = block->image;
        createNumber_ = block->table;
        local_ = block->remote == 0;
        fresh_ = block->fresh != 0;
        loggerRunning_ = block->loggerRunning != 0;
        if (LoggerTable* table = OwnTable(); table != nullptr && fresh_) table->flags |= kFreshFromLogger;
        return Build() ? 0 : -1;
    });
    On(WM_CLOSE, [this] { Send(WM_SYSCOMMAND, SC_MINIMIZE); });
    On(kApplyRestoredSize, [this] { SetRestoredSize(); });
    On(WM_PAINT, [this] { Paint(); });
    // The message loop hands the panel the letters pressed with Alt that none of its controls' own texts marks.
    // A letter that no label marks either goes on to the frame's menu.
    On(WM_SYSCHAR, [this](const win::Message& message) -> win::Reply {
        return GoToFieldOfKey(message.wParam) ? win::Reply{0} : win::kUnhandled;
    });
    // Alt shows the labels' underlined letters where the system hides them until the keyboard is used.
    On(WM_UPDATEUISTATE, [this](const win::Message& message) {
        const LRESULT result = Default(message);
        Invalidate();
        return result;
    });
    Observe(WM_MDIACTIVATE, [this](const win::Message& message) {
        if (reinterpret_cast<HWND>(message.lParam) == handle_) ActivateMenu();
    });
    const UINT command = suite::CommandMessage();
    On(command, [this](const win::Message& message) -> win::Reply {
        switch (static_cast<PanelCommand>(message.wParam)) {
            case PanelCommand::StrategyName: return AnswerName(StrategyName());
            case PanelCommand::TableName: return AnswerName(TableName());
            case PanelCommand::Paste: {
                const auto* block = reinterpret_cast<const PanelPasteBlock*>(message.lParam);
                if (block == nullptr) return 0;
                const auto clipboard = ReadLoggerImage(win::FromGlobal(block->clipboardImage));
                if (clipboard) Paste(*clipboard, block->sourceTable);
                return 0;
            }
            default: return win::kUnhandled;
        }
    });
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::Created(HWND handle) {
    Attach(handle);
}

LRESULT PanelWindow::Default(const win::Message& message) {
    return DefMDIChildProcA(handle_, message.id, message.wParam, message.lParam);
}

LoggerTable* PanelWindow::OwnTable() const {
    if (image_ == nullptr) return nullptr;
    return image_->FindTableRecord(OwnTableNumber());
}

RECT PanelWindow::Pixels(const Place& place) const {
    const int left = PixelsX(place.x);
    const int top = PixelsY(place.y);
    return {left, top, left + PixelsX(place.width), top + PixelsY(place.height)};
}

int PanelWindow::PixelsX(double units) const {
    const double divisor = unit_ == LayoutUnit::DialogUnits ? 4 : 1;
    return static_cast<int>(std::lround(units * base_.cx / divisor));
}

int PanelWindow::PixelsY(double units) const {
    const double divisor = unit_ == LayoutUnit::DialogUnits ? 8 : 1;
    return static_cast<int>(std::lround(units * base_.cy / divisor));
}

void PanelWindow::SetClientSize(double width, double height) const {
    RECT bounds{0, 0, PixelsX(width), PixelsY(height)};
    AdjustWindowRectEx(&bounds, Style(), FALSE, static_cast<DWORD>(GetWindowLongA(handle_, GWL_EXSTYLE)));
    OffsetRect(&bounds, -bounds.left, -bounds.top);
    SetOuterSize({bounds.right, bounds.bottom});
}

void PanelWindow::SetWindowSize(double width, double height) const {
    SetOuterSize({PixelsX(width), PixelsY(height)});
}

void PanelWindow::SetOuterSize(SIZE size) const {
    const RECT bounds{0, 0, size.cx, size.cy};
    restoredSize_ = size;
    // A panel made as an icon gets its size when it is restored. Becoming an icon after its creation replaces what
    // is set now, so it is set again once that has happened.
    if (IsIconic(handle_) != FALSE) {
        SetRestoredSize();
        PostMessageA(handle_, kApplyRestoredSize, 0, 0);
        return;
    }
    SetWindowPos(handle_, nullptr, 0, 0, bounds.right, bounds.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PanelWindow::SetRestoredSize() const {
    WINDOWPLACEMENT placement{.length = sizeof placement};
    if (IsIconic(handle_) == FALSE || GetWindowPlacement(handle_, &placement) == FALSE) return;
    placement.rcNormalPosition = {0, 0, restoredSize_.cx, restoredSize_.cy};
    SetWindowPlacement(handle_, &placement);
}

win::WindowRef PanelWindow::AddControl(const char* className, int id, const Place& place, const std::string& text,
                                       DWORD style, DWORD extendedStyle) {
    const RECT at = Pixels(place);
    const HWND control =
        CreateWindowExA(extendedStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, handle_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    win::WindowRef(control).SetFont(font_.get());
    return control;
}

win::WindowRef PanelWindow::AddEdit(int id, const Place& place, const std::string& text, DWORD style) {
    shown_[id] = text;
    return AddControl("EDIT", id, place, text, WS_TABSTOP | WS_BORDER | style);
}

win::WindowRef PanelWindow::AddStatic(int id, const Place& place, const std::string& text, DWORD style) {
    return AddControl("STATIC", id, place, text, style);
}

win::WindowRef PanelWindow::AddCheckBox(int id, const Place& place, const std::string& text, bool checked,
                                        DWORD style) {
    const win::Button box(AddControl("BUTTON", id, place, text, WS_TABSTOP | style));
    box.SetChecked(checked);
    return box;
}

win::WindowRef PanelWindow::AddGroup(const Place& place, const std::string& text) {
    return AddControl("BUTTON", -1, place, text, BS_GROUPBOX);
}

win::WindowRef PanelWindow::AddDropDown(int id, const Place& place, const std::vector<std::string>& entries,
                                        std::optional<int> selected) {
    const win::ComboBox list(AddControl("COMBOBOX", id, place, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    list.SetEntries(entries);
    list.Select(selected);
    return list;
}

win::WindowRef PanelWindow::AddChoiceList(int id, const Place& place, const std::vector<std::string>& entries,
                                          std::optional<int> selected) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
    InitCommonControlsEx(&classes);
    const win::WindowRef list = AddControl(WC_COMBOBOXEXA, id, place, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    FillChoiceList(id, entries, selected);
    return list;
}

void PanelWindow::FillChoiceList(int id, const std::vector<std::string>& entries, std::optional<int> selected) const {
    const win::WindowRef list = Item(id);
    list.Send(CB_RESETCONTENT);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        COMBOBOXEXITEMA item{
            .mask = CBEIF_TEXT, .iItem = static_cast<INT_PTR>(i), .pszText = const_cast<char*>(entries[i].c_str())};
        list.Send(CBEM_INSERTITEMA, 0, &item);
    }
    list.Send(CB_SETCURSEL, selected.value_or(-1));
}

std::optional<int> PanelWindow::ChosenIndex(int id) const {
    const auto index = static_cast<int>(Item(id).Send(CB_GETCURSEL));
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

void PanelWindow::AddLabel(double x, double y, std::string text, LabelAlign align, bool dimmed) {
    labels_.push_back({x, y, std::move(text), align, dimmed, false, 0});
}

void PanelWindow::AddFieldLabel(double x, double y, int field, std::string text, LabelAlign align, bool dimmed) {
    labels_.push_back({x, y, std::move(text), align, dimmed, false, field});
}

void PanelWindow::AddSmallLabel(double x, double y, std::string text) {
    labels_.push_back({x, y, std::move(text), LabelAlign::Left, false, true, 0});
}

void PanelWindow::OnFieldLeft(int id, std::function<void(const std::string& typed)> commit) {
    OnControl(id, EN_KILLFOCUS, [this, id, commit = std::move(commit)] {
        const std::string typed = Item(id).Text();
        if (typed == shown_[id]) return;
        shown_[id] = typed;
        commit(typed);
    });
}

void PanelWindow::OnFieldChanged(int id, std::function<void(const std::string& typed)> commit) {
    OnControl(id, EN_CHANGE, [this, id, commit = std::move(commit)] {
        const std::string typed = Item(id).Text();
        if (typed == shown_[id]) return;
        shown_[id] = typed;
        commit(typed);
    });
}

void PanelWindow::ShowInField(int id, const std::string& text) {
    shown_[id] = text;
    const win::WindowRef field = Item(id);
    if (field.Text() != text) field.SetText(text);
}

LoggerTable& PanelWindow::StandIn(int number, std::size_t size) {
    const auto code = static_cast<std::uint8_t>(number);
    standIn_ = MakeTable(code, code, Bytes(size));
    return *standIn_;
}

void PanelWindow::Withhold(std::initializer_list<int> ids) const {
    for (const int id : ids) {
        const win::WindowRef control = Item(id);
        if (!control.Exists()) continue;
        char className[32]{};
        GetClassNameA(control, className, static_cast<int>(sizeof className));
        const std::string kind = ToUpper(className);
        if (kind == "BUTTON") {
            control.Send(BM_SETCHECK, BST_UNCHECKED);
        } else if (kind.starts_with("COMBOBOX")) {
            control.Send(CB_SETCURSEL, -1);
        } else if (kind != "SCROLLBAR") {
            control.SetText("");
        }
        control.Enable(false);
    }
}

void PanelWindow::OnToggle(int id, std::function<std::optional<bool>()> toggle) {
    OnControl(id, BN_CLICKED, [this, id, toggle = std::move(toggle)] {
        if (const auto checked = toggle()) Item<win::Button>(id).SetChecked(*checked);
    });
}

void PanelWindow::Paint() const {
    win::PaintDc dc(handle_);
    const win::Selection font(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    const bool keysHidden = (Send(WM_QUERYUISTATE) & UISF_HIDEACCEL) != 0;
    for (const Label& label : labels_) {
        SelectObject(dc, label.small ? smallFont_.get() : font_.get());
        SetTextColor(dc, GetSysColor(label.dimmed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        UINT format = DT_SINGLELINE | DT_NOCLIP;
        format |= label.align == LabelAlign::Centre ? DT_CENTER : label.align == LabelAlign::Right ? DT_RIGHT : DT_LEFT;
        // A label whose field the keyboard does not reach shows its words without the letter.
        const bool leads = LeadsToField(label);
        const std::string text = leads || label.field == 0 ? label.text : LabelWords(label.text);
        format |= leads ? (keysHidden ? DT_HIDEPREFIX : 0) : DT_NOPREFIX;
        RECT box = LabelBox({PixelsX(label.x), PixelsY(label.y)}, label.align);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    }
}

// A label's field may be shown read-only, as a text that the keyboard does not reach: its letter is then not shown.
bool PanelWindow::LeadsToField(const Label& label) const {
    if (label.field == 0) return false;
    const win::WindowRef field = Item(label.field);
    return field.Exists() && (field.Style() & WS_TABSTOP) != 0;
}

bool PanelWindow::GoToFieldOfKey(WPARAM letter) const {
    if (letter == 0 || letter > 0xFF) return false;
    const char wanted = Upper(static_cast<char>(letter));
    for (const Label& label : labels_) {
        const auto key = LeadsToField(label) ? AccessKeyOf(label.text) : std::nullopt;
        if (!key || Upper(*key) != wanted) continue;
        // A field that cannot be used now keeps its letter: the key does nothing rather than open a menu.
        const win::WindowRef field = Item(label.field);
        if (field.Exists() && field.IsEnabled() && field.IsVisible()) FocusField(field);
        return true;
    }
    return false;
}

void PanelWindow::ActivateMenu() const {
    HMENU menu = PanelMenu();
    if (menu == nullptr) return;
    const win::WindowRef client = Parent();
    client.Send(WM_MDISETMENU, menu, GetSubMenu(menu, kWindowMenuPosition));
    DrawMenuBar(client.Parent());
}

LRESULT PanelWindow::AnswerName(const std::string& text) const {
    if (text.empty()) return 0;
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return reinterpret_cast<LRESULT>(win::ToGlobal(bytes).release());
}

}  // namespace qarv::panels
