// The window of a VSK logger's telephone settings: its dial-out numbers, the regular dial-out, the alarm and
// auto-answer time windows, the rings before it answers, and its modem.
#include <fmt/format.h>

#include "panels/core/dial_out.h"
#include "panels/core/setup_block.h"
#include "panels/kivogx04/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kIdentityTable = 0;
constexpr int kSetupTable = 2;
constexpr std::size_t kVariantLetter = 2;
constexpr std::uint32_t kSwitchableRepeatDialing = 0x4000;

// The layout, in dialog units. The groups are wider than the logger's own panel drew them, so that the labels, the
// boxed figures and their arrows keep clear of each other and of the frames in the suite's font at any DPI; their
// order and grouping are the same.
constexpr double kLeftWidth = 128;   // Dialout Numbers, Alarm Time Window, Dialout Settings.
constexpr double kRightGroup = 134;  // Regular Dialout, Auto-Answer Time Window.
constexpr double kRightWidth = 132;
constexpr double kRightList = 180;  // The lists and the hour of the regular dial-out.
constexpr double kMinuteAt = 208;
constexpr double kLeftStart = 44;  // The boxes of the alarm window's hours.
constexpr double kLeftEnd = 103;
constexpr double kRightStart = 180;  // And of the auto-answer window's.
constexpr double kRightEnd = 239;
constexpr double kWindowRow = 66;
constexpr double kWindowLabelRow = 68;
constexpr double kTimeRow = 37;
constexpr double kFigureWidth = 12;
constexpr double kFigureHeight = 12;

std::string HourText(int hour) {
    return fmt::format("{:02}", hour == 0 ? 24 : hour);
}

class DialOutPanel final : public PanelWindow {
public:
    DialOutPanel() {
        OnControl(IDC_FREQUENCY, CBN_SELCHANGE, [this] {
            const int index = ChosenIndex(IDC_FREQUENCY).value_or(0);
            dial_->ChooseFrequency(static_cast<DialFrequency>(index));
            FillDays();
            ShowLabels();
        });
        OnControl(IDC_DIAL_DAY, CBN_SELCHANGE, [this] {
            const auto index = ChosenIndex(IDC_DIAL_DAY);
            if (!index) return;
            if (dial_->Frequency() == DialFrequency::Weekly) dial_->ChooseWeekday(*index);
            if (dial_->Frequency() == DialFrequency::Monthly) dial_->ChooseMonthDay(*index + 1);
        });
        for (int index = 0; index < kDialNumbers; ++index) {
            OnFieldChanged(IDC_DIAL_NUMBER_EDIT_FIRST + index,
                           [this, index](const std::string& typed) { dial_->SetNumber(index, typed); });
        }
        OnControl(IDC_ANSWER, CBN_SELCHANGE, [this] { ChooseAnswer(); });
        OnControl(IDC_MODEM_TYPE, CBN_SELCHANGE, [this] {
            if (const auto index = ChosenIndex(IDC_MODEM_TYPE)) dial_->SetX28(*index == 1);
        });
        OnControl(IDC_REPEAT_DIALING, BN_CLICKED,
                  [this] { dial_->SetRepeatDialingDisabled(Item<win::Button>(IDC_REPEAT_DIALING).IsChecked()); });
        On(WM_VSCROLL, [this](const win::Message& message) -> win::Reply {
            const int code = LOWORD(message.wParam);
            if (code != SB_LINEUP && code != SB_LINEDOWN) return 0;
            Stepped(GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam)), code == SB_LINEUP ? Step::Up : Step::Down);
            return 0;
        });
    }

private:
    bool Build() override {
        LoggerTable* identity = Image().FindTableRecord(kIdentityTable);
        LoggerTable* setup = Image().FindTableRecord(kSetupTable);
        if (identity == nullptr) return false;
        // Every field is in the channel settings: without them the window shows its groups and withholds the fields.
        if (setup == nullptr || !DialOut::Of(*setup)) setup = &StandIn(kSetupTable, DialOut::kSmallestSize);
        dial_ = DialOut::Of(*setup);
        if (IsFresh()) identity->flags |= kFreshFromLogger;
        answers_ = identity->data.size() > kVariantLetter && identity->data[kVariantLetter] == 'U';
        repeat_ = (FeatureMask(identity) & kSwitchableRepeatDialing) != 0;

        // Made in reading order, which Tab follows: the numbers, the regular dial-out, the alarm window, then the
        // answer window or the modem, and the repeat switch.
        for (int index = 0; index < kDialNumbers; ++index) {
            const win::Edit number(
                AddEdit(IDC_DIAL_NUMBER_EDIT_FIRST + index, {46, 11.0 + 13 * index, 76, 12}, dial_->Number(index)));
            number.SetLimit(static_cast<int>(DialOut::kNumberSize));
        }
        constexpr int kFrequencies = 4;
        std::vector<std::string> frequencies;
        frequencies.reserve(kFrequencies);
        for (int i = 0; i < kFrequencies; ++i) frequencies.push_back(win::LoadText(IDS_FREQUENCY_FIRST + i));
        AddChoiceList(IDC_FREQUENCY, {kRightList, 11, 64, 90}, frequencies, static_cast<int>(dial_->Frequency()));
        AddChoiceList(IDC_DIAL_DAY, {kRightList, 24, 64, 90}, {}, std::nullopt);
        FillDays();
        AddStepper(IDC_DIAL_HOUR_TEXT, IDC_DIAL_HOUR, kRightList, kTimeRow);
        AddStepper(IDC_DIAL_MINUTE_TEXT, IDC_DIAL_MINUTE, kMinuteAt, kTimeRow);
        AddStepper(IDC_ALARM_START_TEXT, IDC_ALARM_START, kLeftStart, kWindowRow);
        AddStepper(IDC_ALARM_END_TEXT, IDC_ALARM_END, kLeftEnd, kWindowRow);
        if (answers_) {
            AddStepper(IDC_ANSWER_START_TEXT, IDC_ANSWER_START, kRightStart, kWindowRow);
            AddStepper(IDC_ANSWER_END_TEXT, IDC_ANSWER_END, kRightEnd, kWindowRow);
            std::vector<std::string> answers{win::LoadText(IDS_NEVER)};
            for (int rings = 1; rings <= kLongestRings; ++rings)
                answers.push_back(win::FormatText(IDS_AFTER_RINGS, rings));
            AddChoiceList(IDC_ANSWER, {kRightStart, 81, 68, 127}, answers, dial_->Rings());
            AddGroup({kRightGroup, 56, kRightWidth, 41}, win::LoadText(IDS_ANSWER_WINDOW));
        } else {
            AddChoiceList(IDC_MODEM_TYPE, {53, 93, 61, 30}, {win::LoadText(IDS_MODEM_AT), win::LoadText(IDS_MODEM_X28)},
                          dial_->IsX28() ? 1 : 0);
        }
        if (repeat_) {
            AddCheckBox(IDC_REPEAT_DIALING, {6, answers_ ? 97.0 : 107.0, 96, 10}, win::LoadText(IDS_DISABLE_REPEAT),
                        dial_->IsRepeatDialingDisabled(), BS_AUTOCHECKBOX);
        }
        AddGroup({kRightGroup, 1, kRightWidth, 54}, win::LoadText(IDS_REGULAR_DIALOUT));
        AddGroup({2, 56, kLeftWidth, 27}, win::LoadText(IDS_ALARM_WINDOW));
        AddGroup({2, 1, kLeftWidth, 54}, win::LoadText(IDS_DIALOUT_NUMBERS));
        if (repeat_ || !answers_) {
            AddGroup({2, 84, kLeftWidth, answers_ ? 24.0 : (repeat_ ? 36.0 : 26.0)},
                     win::LoadText(IDS_DIALOUT_SETTINGS));
        }
        ShowLabels();
        if (HasStandIn()) {
            Withhold({IDC_FREQUENCY,
                      IDC_DIAL_DAY,
                      IDC_DIAL_NUMBER_EDIT_FIRST,
                      IDC_DIAL_NUMBER_EDIT_FIRST + 1,
                      IDC_DIAL_NUMBER_EDIT_FIRST + 2,
                      IDC_ANSWER_START,
                      IDC_ANSWER_END,
                      IDC_DIAL_HOUR,
                      IDC_DIAL_MINUTE,
                      IDC_ALARM_START,
                      IDC_ALARM_END,
                      IDC_REPEAT_DIALING,
                      IDC_ANSWER,
                      IDC_MODEM_TYPE,
                      IDC_DIAL_HOUR_TEXT,
                      IDC_DIAL_MINUTE_TEXT,
                      IDC_ANSWER_START_TEXT,
                      IDC_ANSWER_END_TEXT,
                      IDC_ALARM_START_TEXT,
                      IDC_ALARM_END_TEXT});
        }
        SetClientSize(kRightGroup + kRightWidth + 6, 137);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_DIALOUT_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_DIALOUT_TABLE_NAME); }
    void Paste(const LoggerImage& /*clipboard*/, int /*sourceTable*/) override {}

    void FillDays() {
        std::vector<std::string> days;
        std::optional<int> selected;
        switch (dial_->Frequency()) {
            case DialFrequency::Weekly:
                for (int day = 0; day < 7; ++day) days.push_back(win::LoadText(IDS_WEEKDAY_FIRST + day));
                selected = std::min(dial_->Weekday(), 6);
                break;
            case DialFrequency::Monthly:
                for (int day = 1; day <= 31; ++day) days.push_back(std::to_string(day));
                selected = dial_->MonthDay() - 1;
                break;
            default: break;
        }
        FillChoiceList(IDC_DIAL_DAY, days, selected);
        Item(IDC_DIAL_DAY).Enable(!days.empty());
    }

    // An hour or minute in a box, with its arrows beside it.
    void AddStepper(int textId, int arrowsId, double x, double y) {
        AddStatic(textId, {x, y, kFigureWidth, kFigureHeight}, "", SS_CENTER | SS_CENTERIMAGE | WS_BORDER);
        // A stop of the tab order, where the arrow keys step it as its buttons do.
        AddControl("SCROLLBAR", arrowsId, {x + kFigureWidth, y, 8, kFigureHeight}, "", SBS_VERT | WS_TABSTOP);
    }

    void ShowFigure(int id, const std::string& text, bool enabled = true) {
        const win::WindowRef figure = Item(id);
        if (figure.Text() != text) figure.SetText(text);
        figure.Enable(enabled);
    }

    void ShowLabels() {
        ClearLabels();
        const bool off = dial_->Frequency() == DialFrequency::Disabled;
        const double labelEnd = kRightList - 2;
        AddFieldLabel(labelEnd, 13, IDC_FREQUENCY, win::LoadText(IDS_FREQUENCY_LABEL), LabelAlign::Right);
        AddFieldLabel(labelEnd, 39, IDC_DIAL_HOUR, win::LoadText(IDS_TIME_LABEL), LabelAlign::Right, off);
        AddFieldLabel(labelEnd, 26, IDC_DIAL_DAY, win::LoadText(IDS_DAY_LABEL), LabelAlign::Right,
                      off || dial_->Frequency() == DialFrequency::Daily);
        AddLabel(kMinuteAt - 2, 39, ":", LabelAlign::Right, off);
        ShowFigure(IDC_DIAL_HOUR_TEXT, fmt::format("{:02}", dial_->Hour()), !off);
        ShowFigure(IDC_DIAL_MINUTE_TEXT, fmt::format("{:02}", dial_->Minute()), !off);
        for (int index = 0; index < kDialNumbers; ++index)
            AddFieldLabel(44, 13.0 + 13 * index, IDC_DIAL_NUMBER_EDIT_FIRST + index,
                          win::LoadText(IDS_DIALOUT_LABEL_FIRST + index), LabelAlign::Right);
        if (answers_) {
            AddFieldLabel(kRightStart - 2, kWindowLabelRow, IDC_ANSWER_START, win::LoadText(IDS_ANSWER_START_HOUR),
                          LabelAlign::Right);
            AddFieldLabel(kRightEnd - 2, kWindowLabelRow, IDC_ANSWER_END, win::LoadText(IDS_ANSWER_END_HOUR),
                          LabelAlign::Right);
            AddFieldLabel(kRightStart - 2, 83, IDC_ANSWER, win::LoadText(IDS_ANSWER_LABEL), LabelAlign::Right);
            ShowFigure(IDC_ANSWER_START_TEXT, fmt::format("{:02}", dial_->WindowStart(TimeWindow::Answer)));
            ShowFigure(IDC_ANSWER_END_TEXT, HourText(dial_->WindowEnd(TimeWindow::Answer)));
        } else {
            AddFieldLabel(51, 95, IDC_MODEM_TYPE, win::LoadText(IDS_MODEM_TYPE_LABEL), LabelAlign::Right);
        }
        AddFieldLabel(kLeftStart - 2, kWindowLabelRow, IDC_ALARM_START, win::LoadText(IDS_START_HOUR),
                      LabelAlign::Right);
        AddFieldLabel(kLeftEnd - 2, kWindowLabelRow, IDC_ALARM_END, win::LoadText(IDS_END_HOUR), LabelAlign::Right);
        ShowFigure(IDC_ALARM_START_TEXT, fmt::format("{:02}", dial_->WindowStart(TimeWindow::Alarm)));
        ShowFigure(IDC_ALARM_END_TEXT, HourText(dial_->WindowEnd(TimeWindow::Alarm)));
        Invalidate();
    }

    void Stepped(int id, Step step) {
        switch (id) {
            case IDC_DIAL_HOUR: dial_->StepHour(step); break;
            case IDC_DIAL_MINUTE: dial_->StepMinute(step); break;
            case IDC_ANSWER_START: dial_->StepWindowStart(TimeWindow::Answer, step); break;
            case IDC_ANSWER_END: dial_->StepWindowEnd(TimeWindow::Answer, step); break;
            case IDC_ALARM_START: dial_->StepWindowStart(TimeWindow::Alarm, step); break;
            case IDC_ALARM_END: dial_->StepWindowEnd(TimeWindow::Alarm, step); break;
            default: return;
        }
        ShowLabels();
    }

    void ChooseAnswer() {
        const auto index = ChosenIndex(IDC_ANSWER);
        if (!index) return;
        // Only a logger edited from afar could be cut off by never answering.
        if (*index == 0 && dial_->Rings() != 0 && !IsLocal())
            win::ShowWarning(handle_, win::LoadText(IDS_NEVER_WARNING), win::LoadText(IDS_DIALOUT_TABLE_NAME));
        dial_->SetRings(*index);
    }

    std::optional<DialOut> dial_;
    bool answers_ = false;
    bool repeat_ = false;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVOGX04, IDI_KIVOGX04, [] { return std::make_unique<DialOutPanel>(); }};
    return library;
}

}  // namespace qarv::panels
