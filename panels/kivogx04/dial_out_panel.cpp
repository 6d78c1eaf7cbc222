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
        if (identity == nullptr || setup == nullptr) return false;
        dial_ = DialOut::Of(*setup);
        if (!dial_) return false;
        if (IsFresh()) identity->flags |= kFreshFromLogger;
        answers_ = identity->data.size() > kVariantLetter && identity->data[kVariantLetter] == 'U';
        repeat_ = (FeatureMask(identity) & kSwitchableRepeatDialing) != 0;

        constexpr int kFrequencies = 4;
        std::vector<std::string> frequencies;
        frequencies.reserve(kFrequencies);
        for (int i = 0; i < kFrequencies; ++i) frequencies.push_back(win::LoadText(IDS_FREQUENCY_FIRST + i));
        AddChoiceList(IDC_FREQUENCY, {165, 11, 60, 90}, frequencies, static_cast<int>(dial_->Frequency()));
        AddChoiceList(IDC_DIAL_DAY, {165, 24, 60, 90}, {}, std::nullopt);
        FillDays();
        for (int index = 0; index < kDialNumbers; ++index) {
            const win::Edit number(
                AddEdit(IDC_DIAL_NUMBER_EDIT_FIRST + index, {46, 11.0 + 13 * index, 70, 12}, dial_->Number(index)));
            number.SetLimit(static_cast<int>(DialOut::kNumberSize));
        }
        if (answers_) {
            AddControl("SCROLLBAR", IDC_ANSWER_START, {174, 66, 8, 12}, "", SBS_VERT);
            AddControl("SCROLLBAR", IDC_ANSWER_END, {228, 66, 8, 12}, "", SBS_VERT);
            std::vector<std::string> answers{win::LoadText(IDS_NEVER)};
            for (int rings = 1; rings <= kLongestRings; ++rings)
                answers.push_back(win::FormatText(IDS_AFTER_RINGS, rings));
            AddChoiceList(IDC_ANSWER, {164, 81, 68, 127}, answers, dial_->Rings());
            AddGroup({122, 56, 116, 41}, win::LoadText(IDS_ANSWER_WINDOW));
        } else {
            AddChoiceList(IDC_MODEM_TYPE, {53, 93, 61, 30}, {win::LoadText(IDS_MODEM_AT), win::LoadText(IDS_MODEM_X28)},
                          dial_->IsX28() ? 1 : 0);
        }
        if (repeat_) {
            AddCheckBox(IDC_REPEAT_DIALING, {6, answers_ ? 97.0 : 107.0, 96, 10}, win::LoadText(IDS_DISABLE_REPEAT),
                        dial_->IsRepeatDialingDisabled(), BS_AUTOCHECKBOX);
        }
        AddControl("SCROLLBAR", IDC_ALARM_START, {54, 66, 8, 12}, "", SBS_VERT);
        AddControl("SCROLLBAR", IDC_ALARM_END, {108, 66, 8, 12}, "", SBS_VERT);
        AddControl("SCROLLBAR", IDC_DIAL_HOUR, {178, 38, 8, 12}, "", SBS_VERT);
        AddControl("SCROLLBAR", IDC_DIAL_MINUTE, {203, 38, 8, 12}, "", SBS_VERT);
        AddGroup({122, 1, 116, 54}, win::LoadText(IDS_REGULAR_DIALOUT));
        AddGroup({2, 56, 116, 27}, win::LoadText(IDS_ALARM_WINDOW));
        AddGroup({2, 1, 116, 54}, win::LoadText(IDS_DIALOUT_NUMBERS));
        if (repeat_ || !answers_) {
            AddGroup({2, 84, 116, answers_ ? 24.0 : (repeat_ ? 36.0 : 26.0)}, win::LoadText(IDS_DIALOUT_SETTINGS));
        }
        ShowLabels();
        SetClientSize(245, 137);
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

    void ShowLabels() {
        ClearLabels();
        const bool off = dial_->Frequency() == DialFrequency::Disabled;
        AddLabel(164, 13, win::LoadText(IDS_FREQUENCY_LABEL), LabelAlign::Right);
        AddLabel(164, 39, win::LoadText(IDS_TIME_LABEL), LabelAlign::Right, off);
        AddLabel(164, 26, win::LoadText(IDS_DAY_LABEL), LabelAlign::Right,
                 off || dial_->Frequency() == DialFrequency::Daily);
        AddLabel(167, 40, fmt::format("{:02}", dial_->Hour()), LabelAlign::Left, off);
        AddLabel(189, 40, fmt::format(": {:02}", dial_->Minute()), LabelAlign::Left, off);
        for (int index = 0; index < kDialNumbers; ++index)
            AddLabel(44, 13.0 + 13 * index, win::LoadText(IDS_DIALOUT_LABEL_FIRST + index), LabelAlign::Right);
        if (answers_) {
            AddLabel(165, 68, win::LoadText(IDS_START_HOUR), LabelAlign::Right);
            AddLabel(219, 68, win::LoadText(IDS_END_HOUR), LabelAlign::Right);
            AddLabel(160, 83, win::LoadText(IDS_ANSWER_LABEL), LabelAlign::Right);
            AddLabel(166, 68, fmt::format("{:02}", dial_->WindowStart(TimeWindow::Answer)));
            AddLabel(220, 68, HourText(dial_->WindowEnd(TimeWindow::Answer)));
        } else {
            AddLabel(51, 95, win::LoadText(IDS_MODEM_TYPE_LABEL), LabelAlign::Right);
        }
        AddLabel(45, 68, win::LoadText(IDS_START_HOUR), LabelAlign::Right);
        AddLabel(99, 68, win::LoadText(IDS_END_HOUR), LabelAlign::Right);
        AddLabel(46, 68, fmt::format("{:02}", dial_->WindowStart(TimeWindow::Alarm)));
        AddLabel(100, 68, HourText(dial_->WindowEnd(TimeWindow::Alarm)));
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
