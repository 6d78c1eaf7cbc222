// The window of a packet logger's control outputs: a week in 20-minute slots, seen either as a grid of the four
// outputs or as a list of changes of level, as the user chooses.
#include <fmt/format.h>

#include "common/suite/settings.h"
#include "panels/core/control_outputs.h"
#include "panels/kivods11/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kGridRows = 12;
constexpr int kLastTop = kWeekSlots - kGridRows;
constexpr int kLastScrollPosition = 491;
constexpr char kIniSection[] = "qarvlite";
constexpr char kIniKey[] = "comode";

enum class ViewMode { Grid, List };

std::string DayName(int day) {
    return win::LoadText(IDS_DAY_FIRST + std::clamp(day, 0, 6));
}

std::string LevelName(OutputLevel level) {
    switch (level) {
        case OutputLevel::High: return win::LoadText(IDS_LEVEL_HIGH);
        case OutputLevel::Intermediate: return win::LoadText(IDS_LEVEL_INTERMEDIATE);
        case OutputLevel::Low: return win::LoadText(IDS_LEVEL_LOW);
    }
    return win::LoadText(IDS_LEVEL_INVALID);
}

ViewMode StartingMode() {
    return suite::IniSettings::WinIni().Number(kIniSection, kIniKey).value_or(1) == 0 ? ViewMode::Grid : ViewMode::List;
}

// "Add Change of State" and "Edit Change of State": a day, a time in 20-minute steps and a level.
class ChangeDialog final : public win::Dialog {
public:
    static constexpr int kApplied = 2;

    ChangeDialog(std::string caption, StateChange& change)
        : Dialog(IDD_CHANGE_OF_STATE), caption_(std::move(caption)), change_(change) {
        OnControl(IDC_CHANGE_DAY, CBN_SELCHANGE, [this] {
            SlotTime time = TimeOfSlot(change_.slot);
            time.day = Item<win::ComboBox>(IDC_CHANGE_DAY).Selection().value_or(0);
            change_.slot = SlotAt(time);
        });
        OnControl(IDC_CHANGE_STATE, CBN_SELCHANGE, [this] {
            static constexpr OutputLevel kLevels[] = {OutputLevel::Low, OutputLevel::Intermediate, OutputLevel::High};
            if (const auto index = Item<win::ComboBox>(IDC_CHANGE_STATE).Selection()) change_.level = kLevels[*index];
        });
        On(WM_VSCROLL, [this](const win::Message& message) -> win::Reply {
            const int code = LOWORD(message.wParam);
            if (code != SB_LINEUP && code != SB_LINEDOWN) return 0;
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam));
            SlotTime time = TimeOfSlot(change_.slot);
            const int step = code == SB_LINEUP ? 1 : -1;
            if (id == IDC_HOUR_SCROLL) time.hour = std::clamp(time.hour + step, 0, 23);
            if (id == IDC_MINUTE_SCROLL) time.minute = std::clamp(time.minute + 20 * step, 0, 40);
            change_.slot = SlotAt(time);
            ShowTime();
            return 0;
        });
        OnClick(IDC_APPLY, [this] { Close(kApplied); });
    }

protected:
    void OnInit() override {
        SetText(caption_);
        constexpr int kDaysInWeek = 7;
        std::vector<std::string> days;
        days.reserve(kDaysInWeek);
        for (int day = 0; day < kDaysInWeek; ++day) days.push_back(DayName(day));
        Item<win::ComboBox>(IDC_CHANGE_DAY).SetEntries(days);
        Item<win::ComboBox>(IDC_CHANGE_DAY).Select(TimeOfSlot(change_.slot).day);
        Item<win::ComboBox>(IDC_CHANGE_STATE)
            .SetEntries(
                {win::LoadText(IDS_LEVEL_LOW), win::LoadText(IDS_LEVEL_INTERMEDIATE), win::LoadText(IDS_LEVEL_HIGH)});
        const int shown = change_.level == OutputLevel::Low ? 0 : change_.level == OutputLevel::Intermediate ? 1 : 2;
        Item<win::ComboBox>(IDC_CHANGE_STATE).Select(shown);
        ShowTime();
    }
    void OnOk() override { Close(1); }
    void OnCancel() override { Close(0); }

private:
    void ShowTime() const {
        const SlotTime time = TimeOfSlot(change_.slot);
        Item(IDC_CHANGE_HOUR).SetText(fmt::format("{:02}", time.hour));
        Item(IDC_CHANGE_MINUTE).SetText(fmt::format("{:02}", time.minute));
    }

    std::string caption_;
    StateChange& change_;
};

class ModeDialog final : public win::Dialog {
public:
    explicit ModeDialog(ViewMode& mode) : Dialog(IDD_OUTPUT_MODE), mode_(mode) {
        OnClick(IDC_SAVE_DEFAULT,
                [this] { suite::IniSettings::WinIni().SetText(kIniSection, kIniKey, ListChosen() ? "1" : "0"); });
    }

protected:
    void OnInit() override {
        Item<win::Button>(mode_ == ViewMode::List ? IDC_MODE_LIST : IDC_MODE_GRID).SetChecked(true);
    }
    void OnOk() override {
        mode_ = ListChosen() ? ViewMode::List : ViewMode::Grid;
        Close(1);
    }
    void OnCancel() override { Close(0); }

private:
    [[nodiscard]] bool ListChosen() const { return !Item<win::Button>(IDC_MODE_GRID).IsChecked(); }

    ViewMode& mode_;
};

class ControlOutputsPanel final : public PanelWindow {
public:
    ControlOutputsPanel() {
        for (int row = 0; row < kGridRows; ++row) {
            for (int output = 0; output < 4; ++output) {
                OnControl(IDC_GRID_BOX_FIRST + 4 * row + output, BN_CLICKED, [this, row, output] {
                    table_->Toggle(top_ + row, output);
                    ShowGridRows();
                });
            }
        }
        On(WM_VSCROLL, [this](const win::Message& message) -> win::Reply {
            Scrolled(LOWORD(message.wParam), HIWORD(message.wParam));
            return 0;
        });
        OnClick(ID_OUTPUT_ADD, [this] { AddChange(); });
        OnClick(ID_OUTPUT_EDIT, [this] { EditChange(); });
        OnControl(IDC_CHANGES, LBN_DBLCLK, [this] { EditChange(); });
        OnControl(IDC_CHANGES, LBN_SELCHANGE, [this] { UpdateCommands(); });
        OnClick(ID_OUTPUT_DELETE, [this] { DeleteChanges(); });
        OnClick(ID_OUTPUT_DUPLICATE, [this] {
            if (mode_ != ViewMode::List || Selected().empty()) return;
            DuplicateForEachDay(changes_, Selected());
            StoreChanges();
        });
        OnClick(ID_OUTPUT_CLEAR_ALL, [this] {
            changes_.clear();
            StoreChanges();
            Rebuild(mode_);
        });
        OnClick(ID_OUTPUT_MODE, [this] { ChooseMode(); });
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        table_ = ControlOutputs::Of(*table);
        if (!table_) return false;
        Rebuild(StartingMode());
        SetClientSize(180, 152);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_OUTPUTS_STRATEGY_NAME); }
    std::string TableName() const override { return win::LoadText(IDS_OUTPUTS_TABLE_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = ControlOutputs::Of(copy)) table_->PasteFrom(*view);
    }

    // A week that holds no levels, or changes too often for the list, is shown as the grid.
    void Rebuild(ViewMode wanted) {
        for (const HWND control : modeControls_) DestroyWindow(control);
        modeControls_.clear();
        mode_ = wanted;
        if (mode_ == ViewMode::List) {
            if (auto changes = table_->Changes()) {
                changes_ = std::move(*changes);
            } else {
                mode_ = ViewMode::Grid;
            }
        }
        ClearLabels();
        if (mode_ == ViewMode::List) {
            BuildList();
        } else {
            BuildGrid();
        }
        AddLabel(140, 125, win::LoadText(IDS_PANEL_VERSION));
        UpdateCommands();
        Invalidate();
    }

    void Keep(win::WindowRef control) { modeControls_.push_back(control); }

    void BuildList() {
        const win::WindowRef list = AddControl("LISTBOX", IDC_CHANGES, {3, 10, 130, 125}, "",
                                               WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOTIFY |
                                                   LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_TABSTOP);
        const int stops[] = {45, 70};
        list.Send(LB_SETTABSTOPS, 2, stops);
        Keep(list);
        for (const StateChange& change : changes_) {
            const SlotTime time = TimeOfSlot(change.slot);
            win::ListBox(list).Add(
                fmt::format("{}\t{:02}:{:02}\t{}", DayName(time.day), time.hour, time.minute, LevelName(change.level)));
        }
        constexpr int kButtons[] = {ID_OUTPUT_ADD, ID_OUTPUT_EDIT, ID_OUTPUT_DELETE, ID_OUTPUT_DUPLICATE,
                                    ID_OUTPUT_CLEAR_ALL};
        for (int i = 0; i < 5; ++i) {
            Keep(AddControl("BUTTON", kButtons[i], {135, 10.0 + 20 * i, 40, 14}, win::LoadText(IDS_BUTTON_FIRST + i),
                            WS_TABSTOP | BS_PUSHBUTTON));
        }
        AddLabel(3, 1, win::LoadText(IDS_DAY_HEAD));
        AddLabel(48, 1, win::LoadText(IDS_TIME_HEAD));
        AddLabel(73, 1, win::LoadText(IDS_CHANGE_TO));
    }

    void BuildGrid() {
        Keep(AddStatic(-1, {1, 10, 108, 127}, "", SS_BLACKFRAME));
        for (int row = 0; row < kGridRows; ++row) {
            for (int output = 0; output < 4; ++output) {
                Keep(AddCheckBox(IDC_GRID_BOX_FIRST + 4 * row + output, {67.0 + 9 * output, 13.0 + 10 * row, 9, 12}));
            }
        }
        // After the boxes in the tab order; there the arrow keys, Page Up and Down, Home and End move through the week.
        const win::WindowRef bar =
            AddControl("SCROLLBAR", IDC_GRID_SCROLL, {107, 10, 9, 127}, "", SBS_VERT | WS_TABSTOP);
        SetScrollRange(bar, SB_CTL, 0, kLastScrollPosition, FALSE);
        SetScrollPos(bar, SB_CTL, top_, TRUE);
        Keep(bar);
        ShowGridRows();
    }

    void ShowGridRows() {
        ClearLabels();
        AddLabel(6, 1, win::LoadText(IDS_DAY_HEAD));
        AddLabel(45, 1, win::LoadText(IDS_TIME_HEAD));
        AddLabel(66, 1, win::LoadText(IDS_OUTPUT_HEADS));
        AddLabel(140, 125, win::LoadText(IDS_PANEL_VERSION));
        for (int row = 0; row < kGridRows; ++row) {
            const int slot = top_ + row;
            const SlotTime time = TimeOfSlot(slot);
            AddLabel(4, 15.0 + 10 * row, DayName(time.day));
            AddLabel(45, 15.0 + 10 * row, fmt::format("{:02}:{:02}", time.hour, time.minute));
            for (int output = 0; output < 4; ++output)
                Item<win::Button>(IDC_GRID_BOX_FIRST + 4 * row + output).SetChecked(table_->IsOn(slot, output));
        }
        Invalidate();
    }

    void Scrolled(int code, int position) {
        if (mode_ != ViewMode::Grid) return;
        int top = top_;
        switch (code) {
            case SB_LINEUP: --top; break;
            case SB_LINEDOWN: ++top; break;
            case SB_PAGEUP: top -= kGridRows; break;
            case SB_PAGEDOWN: top += kGridRows; break;
            case SB_TOP: top = 0; break;
            case SB_BOTTOM: top = kWeekSlots - 1; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: top = position; break;
            default: return;
        }
        top = std::clamp(top, 0, kLastTop);
        if (top == top_) return;
        top_ = top;
        SetScrollPos(Item(IDC_GRID_SCROLL), SB_CTL, top_, TRUE);
        ShowGridRows();
    }

    [[nodiscard]] std::vector<std::size_t> Selected() const {
        std::vector<std::size_t> lines;
        const win::ListBox list = Item<win::ListBox>(IDC_CHANGES);
        if (!list) return lines;
        for (int line = 0; line < list.Count(); ++line)
            if (list.Send(LB_GETSEL, line) > 0) lines.push_back(static_cast<std::size_t>(line));
        return lines;
    }

    std::optional<std::size_t> StoreChanges(std::optional<std::size_t> follow = {}) {
        const auto followed = table_->Store(changes_, follow);
        if (mode_ == ViewMode::List) Rebuild(ViewMode::List);
        return followed;
    }

    void AddChange() {
        if (mode_ != ViewMode::List || inDialog_) return;
        const auto selected = Selected();
        if (selected.size() == 1) exchange_ = changes_.at(selected.front());
        if (changes_.size() >= kLargestChangeCount) return;
        inDialog_ = true;
        // Apply opens the dialog again, also once the list is full; a change past the hundredth is not added.
        for (;;) {
            const int result = ChangeDialog(win::LoadText(IDS_ADD_CHANGE), exchange_).RunModal(Root());
            if (result == 0) break;
            if (changes_.size() < kLargestChangeCount) {
                changes_.push_back(exchange_);
                StoreChanges();
            }
            if (result != ChangeDialog::kApplied) break;
        }
        inDialog_ = false;
    }

    void EditChange() {
        if (mode_ != ViewMode::List || inDialog_) return;
        const auto selected = Selected();
        if (selected.size() != 1) return;
        std::optional<std::size_t> editing = selected.front();
        exchange_ = changes_.at(*editing);
        inDialog_ = true;
        while (editing) {
            const int result = ChangeDialog(win::LoadText(IDS_EDIT_CHANGE), exchange_).RunModal(Root());
            if (result == 0) break;
            changes_.at(*editing) = exchange_;
            // After sorting, Apply goes on with the same change at its new place.
            editing = StoreChanges(editing);
            if (result != ChangeDialog::kApplied) break;
        }
        inDialog_ = false;
    }

    void DeleteChanges() {
        if (mode_ != ViewMode::List) return;
        const auto selected = Selected();
        if (selected.empty()) return;
        for (auto line = selected.rbegin(); line != selected.rend(); ++line)
            changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(*line));
        StoreChanges();
    }

    void ChooseMode() {
        if (modeDialogOpen_) return;
        if (mode_ == ViewMode::List) table_->Store(changes_);
        ViewMode chosen = mode_;
        modeDialogOpen_ = true;
        const bool accepted = ModeDialog(chosen).RunModal(Root()) == 1;
        modeDialogOpen_ = false;
        if (accepted) Rebuild(chosen);
    }

    void UpdateCommands() {
        const bool list = mode_ == ViewMode::List;
        const std::size_t selected = list ? Selected().size() : 0;
        const auto enable = [&](int id, bool on) {
            EnableMenuItem(PanelMenu(), static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
            if (const win::WindowRef button = Item(id)) button.Enable(on);
        };
        enable(ID_OUTPUT_ADD, list);
        enable(ID_OUTPUT_EDIT, list && selected == 1);
        enable(ID_OUTPUT_DELETE, list && selected > 0);
        enable(ID_OUTPUT_DUPLICATE, list && selected > 0);
    }

    std::optional<ControlOutputs> table_;
    ViewMode mode_ = ViewMode::List;
    int top_ = 0;
    std::vector<StateChange> changes_;
    StateChange exchange_;
    std::vector<HWND> modeControls_;
    bool inDialog_ = false;
    bool modeDialogOpen_ = false;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS11, IDI_KIVODS11,
                                      [] { return std::make_unique<ControlOutputsPanel>(); }};
    return library;
}

}  // namespace qarv::panels
