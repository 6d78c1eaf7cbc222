// The window of a VSK logger's Pendrel profile control: whether control runs, which profile runs, its step rate, and
// the scaling of the flow input for flow modulation with the flow range that results.
#include <fmt/format.h>

#include "panels/core/pendrel_profiles.h"
#include "panels/core/value_text.h"
#include "panels/kivogx05/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kSetupTable = 2;
constexpr int kNotepadTable = 4;
constexpr int kTimeUnitDigits = 3;

class PendrelProfilesPanel final : public PanelWindow {
public:
    PendrelProfilesPanel() {
        OnToggle(IDC_CONTROL_ENABLED, [this] {
            profiles_->ToggleControl();
            return profiles_->IsControlEnabled();
        });
        OnControl(IDC_RUNNING_PROFILE, CBN_SELCHANGE, [this] {
            const int index = ChosenIndex(IDC_RUNNING_PROFILE).value_or(0);
            profiles_->Choose(static_cast<RunningProfile>(index));
        });
        OnControl(IDC_PROFILE_STEP, CBN_SELCHANGE, [this] {
            const int index = ChosenIndex(IDC_PROFILE_STEP).value_or(0);
            profiles_->ChooseStep(kProfileStepMinutes.at(static_cast<std::size_t>(index)));
        });
        OnFieldChanged(IDC_PULSES, [this](const std::string& typed) {
            profiles_->EnterPulses(typed);
            ShowRange();
        });
        OnFieldChanged(IDC_TIME_UNIT, [this](const std::string& typed) {
            profiles_->EnterTimeUnit(typed);
            ShowRange();
        });
    }

private:
    bool Build() override {
        LoggerTable* setup = Image().FindTableRecord(kSetupTable);
        notepad_ = Image().FindTableRecord(kNotepadTable);
        if (OwnTable() == nullptr) return false;
        // The settings are in the channel settings: without them the window withholds its fields.
        if (setup == nullptr || !PendrelProfiles::Of(*setup))
            setup = &StandIn(kSetupTable, PendrelProfiles::kSmallestSize);
        profiles_ = PendrelProfiles::Of(*setup);
        if (!HasStandIn()) profiles_->NormaliseControl();

        AddGroup({5, 2, 139, 43}, win::LoadText(IDS_PENDREL_SETTINGS));
        AddGroup({5, 46, 139, 26}, win::LoadText(IDS_PENDREL_SETTINGS));
        AddGroup({5, 72, 139, 60}, win::LoadText(IDS_FLOW_MODULATION_SETTINGS));
        AddCheckBox(IDC_CONTROL_ENABLED, {11, 12, 74, 12}, win::LoadText(IDS_CONTROL_ENABLED),
                    profiles_->IsControlEnabled());
        constexpr int kChoices = 3;
        std::vector<std::string> choices;
        choices.reserve(kChoices);
        for (int i = 0; i < kChoices; ++i) choices.push_back(win::LoadText(IDS_PROFILE_CHOICE_FIRST + i));
        const auto running = profiles_->Running();
        AddChoiceList(IDC_RUNNING_PROFILE, {62, 26, 77, 35}, choices,
                      running ? std::optional(static_cast<int>(*running)) : std::nullopt);
        std::vector<std::string> steps;
        std::optional<int> step;
        for (std::size_t i = 0; i < kProfileStepMinutes.size(); ++i) {
            steps.push_back(fmt::format("{} {}", kProfileStepMinutes[i], win::LoadText(IDS_MINS)));
            if (kProfileStepMinutes[i] == profiles_->StepMinutes()) step = static_cast<int>(i);
        }
        AddChoiceList(IDC_PROFILE_STEP, {72, 57, 64, 73}, steps, step);
        AddEdit(IDC_TIME_UNIT, {60, 95, 21, 11},
                FormatLoggerValue(static_cast<float>(profiles_->TimeUnitTenths()) / 10, 'e', kTimeUnitDigits));
        AddEdit(IDC_PULSES, {60, 83, 21, 11}, std::to_string(profiles_->Pulses()));
        AddStatic(IDC_RANGE_LOW, {12, 118, 48, 9}, "");
        AddStatic(IDC_RANGE_HIGH, {73, 118, 66, 9}, "");
        ShowRange();

        AddFieldLabel(8, 58, IDC_PROFILE_STEP, win::LoadText(IDS_PROFILE_STEP_RATE));
        AddFieldLabel(8, 27, IDC_RUNNING_PROFILE, win::LoadText(IDS_PROFILE_SELECTED));
        AddLabel(84, 96, win::LoadText(IDS_PENDREL_SECONDS));
        AddLabel(9, 107, win::LoadText(IDS_FLOW_RANGE));
        AddLabel(62, 118, win::LoadText(IDS_RANGE_TO));
        AddFieldLabel(57, 84, IDC_PULSES, win::LoadText(IDS_PULSES), LabelAlign::Right);
        AddFieldLabel(57, 96, IDC_TIME_UNIT, win::LoadText(IDS_TIME_UNIT), LabelAlign::Right);
        if (HasStandIn()) {
            Withhold({IDC_CONTROL_ENABLED, IDC_RUNNING_PROFILE, IDC_PROFILE_STEP, IDC_TIME_UNIT, IDC_PULSES,
                      IDC_RANGE_LOW, IDC_RANGE_HIGH});
        }
        SetClientSize(152, 147);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_PENDREL_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_PENDREL_TABLE_NAME); }
    void Paste(const LoggerImage& /*clipboard*/, int /*sourceTable*/) override {}

    void ShowRange() const {
        const FlowRange range = profiles_->Range(notepad_ != nullptr ? ByteView(notepad_->data) : ByteView{});
        const auto shown = [&range](float top) { return FormatLoggerValue(top) + " " + range.unit; };
        Item(IDC_RANGE_LOW).SetText(range.top ? shown(*range.top / 255) : std::string());
        Item(IDC_RANGE_HIGH).SetText(range.top ? shown(*range.top) : std::string());
    }

    LoggerTable* notepad_ = nullptr;
    std::optional<PendrelProfiles> profiles_;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVOGX05, IDI_KIVOGX05,
                                      [] { return std::make_unique<PendrelProfilesPanel>(); }};
    return library;
}

}  // namespace qarv::panels
