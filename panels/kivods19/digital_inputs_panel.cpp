// The window of a packet logger's digital inputs: the state, latch and alarm times of each of eight inputs, their
// masks and priorities, the scan time, and a dialog for their names.
#include <fmt/format.h>

#include "panels/core/digital_inputs.h"
#include "panels/kivods19/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr double kUpperRows = 12;
constexpr double kLowerRows = 111;
constexpr double kRowStep = 9;

std::string TimeText(const std::optional<AlarmTime>& time) {
    if (!time) return {};
    const std::string month =
        time->month >= 1 && time->month <= 12 ? win::LoadText(IDS_INPUTS_MONTH_FIRST + time->month - 1) : "";
    return fmt::format("{:2} {:>3} {:04} {:2}:{:02}", time->day, month, time->year, time->hour, time->minute);
}

// "Digtal Input Names": the name of each input and of its two states.
class InputNamesDialog final : public win::Dialog {
public:
    explicit InputNamesDialog(DigitalInputs& inputs) : Dialog(IDD_INPUT_NAMES), inputs_(inputs) {
        OnClick(IDC_NAMES_OK, [this] { Accept(); });
        OnClick(IDC_NAMES_CANCEL, [this] { Close(0); });
    }

protected:
    void OnInit() override {
        for (int input = 0; input < kDigitalInputs; ++input) {
            Item(IDC_INPUT_NAME_FIRST + input).SetText(inputs_.Name(input));
            Item(IDC_SET_NAME_FIRST + input).SetText(inputs_.StateName(DigitalState::Set, input));
            Item(IDC_CLEAR_NAME_FIRST + input).SetText(inputs_.StateName(DigitalState::Clear, input));
        }
    }
    void OnOk() override { Accept(); }
    void OnCancel() override { Close(0); }

private:
    void Accept() {
        for (int input = 0; input < kDigitalInputs; ++input) {
            inputs_.SetNames(input, Item(IDC_INPUT_NAME_FIRST + input).Text(), Item(IDC_SET_NAME_FIRST + input).Text(),
                             Item(IDC_CLEAR_NAME_FIRST + input).Text());
        }
        Close(1);
    }

    DigitalInputs& inputs_;
};

class DigitalInputsPanel final : public PanelWindow {
public:
    DigitalInputsPanel() {
        OnFieldLeft(IDC_SCAN_TIME, [this](const std::string& typed) {
            inputs_->EnterScanTime(typed);
            ShowInField(IDC_SCAN_TIME, std::to_string(inputs_->ScanTime()));
        });
        for (int input = 0; input < kDigitalInputs; ++input) AddToggles(input);
        OnClick(ID_EDIT_INPUT_NAMES, [this] { EditNames(); });
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        inputs_ = DigitalInputs::Of(*table);
        if (!inputs_) return false;
        latchedWhenOpened_ = inputs_->Latches();
        for (int input = 0; input < kDigitalInputs; ++input) {
            inputs_->FillEmptyNames(input, win::FormatText(IDS_DEFAULT_CHANNEL, input), win::LoadText(IDS_DEFAULT_SET),
                                    win::LoadText(IDS_DEFAULT_CLEAR));
        }
        AddStatic(-1, {2, 1, 280, 84}, "", SS_BLACKFRAME);
        AddStatic(-1, {2, 86, 213, 99}, "", SS_BLACKFRAME);
        AddStatic(-1, {216, 86, 66, 33}, "", SS_BLACKFRAME);
        for (int input = 0; input < kDigitalInputs; ++input) {
            const double lower = kLowerRows + kRowStep * input;
            if (IsFresh())
                AddCheckBox(IDC_LATCH_FIRST + input, {101, kUpperRows + kRowStep * input, 58, 9}, LatchText(input));
            AddCheckBox(IDC_INPUT_MASK_FIRST + input, {53, lower, 9, 10}, "", inputs_->Mask(DigitalMask::Alarm, input));
            AddCheckBox(IDC_DIAL_ON_CLEAR_FIRST + input, {85, lower, 9, 10}, "",
                        inputs_->Mask(DigitalMask::DialOnClear, input));
            AddCheckBox(IDC_DIAL_ON_ALARM_FIRST + input, {118, lower, 9, 10}, "",
                        inputs_->Mask(DigitalMask::DialOnAlarm, input));
            AddCheckBox(IDC_SET_PRIORITY_FIRST + input, {139, lower + 1, 31, 9}, PriorityText(DigitalState::Set, input),
                        !inputs_->IsLowPriority(DigitalState::Set, input));
            AddCheckBox(IDC_CLEAR_PRIORITY_FIRST + input, {179, lower + 1, 31, 9},
                        PriorityText(DigitalState::Clear, input), !inputs_->IsLowPriority(DigitalState::Clear, input));
        }
        AddEdit(IDC_SCAN_TIME, {233, 107, 13, 9}, std::to_string(inputs_->ScanTime()));
        Item<win::Edit>(IDC_SCAN_TIME).SetLimit(3);
        ShowLabels();
        SetClientSize(285, 203);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_INPUTS_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_INPUTS_TABLE_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = DigitalInputs::Of(copy)) inputs_->PasteFrom(*view);
    }

    void ShowLabels() {
        ClearLabels();
        AddLabel(226, 87, win::LoadText(IDS_DIGITAL_ALARM));
        AddFieldLabel(226, 96, IDC_SCAN_TIME, win::LoadText(IDS_SCAN_TIME));
        AddLabel(99, 3, win::LoadText(IDS_CLR));
        AddLabel(247, 107, win::LoadText(IDS_SECS));
        AddLabel(70, 3, win::LoadText(IDS_CURRENT_ALARM), LabelAlign::Centre);
        AddLabel(135, 3, win::LoadText(IDS_LATCHED_ALARM), LabelAlign::Centre);
        AddLabel(188, 3, win::LoadText(IDS_FIRST_IN_TIME), LabelAlign::Centre);
        AddLabel(245, 3, win::LoadText(IDS_LAST_IN_TIME), LabelAlign::Centre);
        AddLabel(22, 103, win::LoadText(IDS_CHANNEL_HEAD), LabelAlign::Centre);
        AddLabel(22, 3, win::LoadText(IDS_CHANNEL_HEAD), LabelAlign::Centre);
        // Column heads of up to three lines: Alarm Mask, Dial Out on Clear Mask, Dial Out on Alarm Mask, and the
        // priorities for alarm set and clear.
        const std::pair<double, std::vector<int>> heads[] = {
            {58, {61, 62}}, {89, {63, 64, 65}}, {122, {66, 67, 68}}, {154, {58, 59, 60}}, {193, {69, 70, 71}}};
        for (const auto& [x, lines] : heads) {
            double y = lines.size() == 2 ? 95 : 87;
            for (const int id : lines) {
                AddLabel(x, y, win::LoadText(id), LabelAlign::Centre);
                y += 8;
            }
        }
        for (int input = 0; input < kDigitalInputs; ++input) {
            AddLabel(4, kUpperRows + kRowStep * input, inputs_->Name(input));
            AddLabel(4, kLowerRows + 1 + kRowStep * input, inputs_->Name(input));
            if (!IsFresh()) continue;
            const double y = kUpperRows + kRowStep * input;
            const DigitalState state = inputs_->IsInAlarm(input) ? DigitalState::Set : DigitalState::Clear;
            AddLabel(71, y, inputs_->StateName(state, input), LabelAlign::Centre);
            // A time without its month or day was never recorded.
            if (const auto first = inputs_->FirstIn(input)) AddLabel(190, y, TimeText(first), LabelAlign::Centre);
            if (const auto last = inputs_->LastIn(input)) AddLabel(250, y, TimeText(last), LabelAlign::Centre);
        }
    }

    void AddToggles(int input) {
        const std::pair<int, DigitalMask> masks[] = {{IDC_INPUT_MASK_FIRST, DigitalMask::Alarm},
                                                     {IDC_DIAL_ON_ALARM_FIRST, DigitalMask::DialOnAlarm},
                                                     {IDC_DIAL_ON_CLEAR_FIRST, DigitalMask::DialOnClear}};
        for (const auto& [first, mask] : masks) {
            OnToggle(first + input, [this, input, mask = mask] {
                inputs_->ToggleMask(mask, input);
                return inputs_->Mask(mask, input);
            });
        }
        const std::pair<int, DigitalState> priorities[] = {{IDC_SET_PRIORITY_FIRST, DigitalState::Set},
                                                           {IDC_CLEAR_PRIORITY_FIRST, DigitalState::Clear}};
        for (const auto& [first, state] : priorities) {
            OnToggle(first + input, [this, input, state = state, id = first + input] {
                inputs_->TogglePriority(state, input);
                Item(id).SetText(PriorityText(state, input));
                return !inputs_->IsLowPriority(state, input);
            });
        }
        OnToggle(IDC_LATCH_FIRST + input, [this, input]() -> std::optional<bool> {
            // Ticked means the latch is cleared; an input that was not latched keeps its state.
            if ((latchedWhenOpened_ >> input & 1) == 0) return std::nullopt;
            inputs_->ToggleLatch(input, latchedWhenOpened_);
            return !inputs_->IsLatched(input);
        });
    }

    std::string PriorityText(DigitalState state, int input) const {
        return win::LoadText(inputs_->IsLowPriority(state, input) ? IDS_INPUTS_LOW : IDS_INPUTS_HIGH);
    }

    std::string LatchText(int input) const {
        return inputs_->StateName(inputs_->IsLatched(input) ? DigitalState::Set : DigitalState::Clear, input);
    }

    void EditNames() {
        if (InputNamesDialog(*inputs_).RunModal(Root()) != 1) return;
        if (IsFresh()) {
            for (int input = 0; input < kDigitalInputs; ++input)
                Item(IDC_LATCH_FIRST + input).SetText(LatchText(input));
        }
        ShowLabels();
        Invalidate();
    }

    std::optional<DigitalInputs> inputs_;
    std::uint8_t latchedWhenOpened_ = 0;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS19, IDI_KIVODS19,
                                      [] { return std::make_unique<DigitalInputsPanel>(); }};
    return library;
}

}  // namespace qarv::panels
