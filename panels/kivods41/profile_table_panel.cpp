// The window of a packet logger's profile table: the names of its three daily pressure profiles, which runs now and
// next and when they switch, the controller's mode and pressures, the inference of flow and seven alarms.
#include <fmt/format.h>

#include "common/suite/command_message.h"
#include "panels/core/profile_table.h"
#include "panels/core/value_text.h"
#include "panels/kivods41/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kPressureDigits = 4;
constexpr int kEnteredOffsetDigits = 3;
constexpr double kAlarmRowsTop = 119;
constexpr double kAlarmRowStep = 9;

std::string UnitLabel(int unit) {
    if (unit >= 0 && unit <= 15) return win::LoadText(IDS_PROFILE_UNIT_FIRST + unit);
    if (unit >= 20 && unit <= 26) return win::LoadText(IDS_PROFILE_UNIT_FIRST + 14 + (unit - 20));
    return {};
}

std::string AlarmRowLabel(int row) {
    return win::LoadText(row < 6 ? IDS_PROFILE_ROW_FIRST + row : IDS_INFERENCE_OF_FLOW);
}

class ProfileTablePanel final : public PanelWindow {
public:
    ProfileTablePanel() {
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
            OnFieldLeft(IDC_PROFILE_NAME_FIRST + profile, [this, profile](const std::string& typed) {
                table_->SetName(profile, typed);
                ShowInField(IDC_PROFILE_NAME_FIRST + profile, table_->Name(profile));
                FillLists();
            });
        }
        OnControl(IDC_CURRENT_NEXT, CBN_SELCHANGE,
                  [this] { ChooseProfile(IDC_CURRENT_NEXT, ProfileList::CurrentNext); });
        OnControl(IDC_DESIRED_NEXT, CBN_SELCHANGE,
                  [this] { ChooseProfile(IDC_DESIRED_NEXT, ProfileList::DesiredNext); });
        OnControl(IDC_CURRENT_PROFILE, CBN_SELCHANGE,
                  [this] { ChooseProfile(IDC_CURRENT_PROFILE, ProfileList::Current); });
        OnFieldLeft(IDC_SWITCH_TIME, [this](const std::string& typed) {
            table_->EnterSwitchTime(typed);
            ShowInField(IDC_SWITCH_TIME, MinutesText(table_->SwitchMinutes()));
        });
        OnFieldLeft(IDC_PRESSURE_OFFSET, [this](const std::string& typed) {
            table_->EnterPressure(Pressure::Offset, channel_, typed);
            ShowInField(IDC_PRESSURE_OFFSET, table_->PressureText(Pressure::Offset, channel_, kEnteredOffsetDigits));
        });
        OnFieldLeft(IDC_CONTROL_PRESSURE, [this](const std::string& typed) {
            table_->EnterPressure(Pressure::Control, channel_, typed);
            ShowInField(IDC_CONTROL_PRESSURE, table_->PressureText(Pressure::Control, channel_, kPressureDigits));
        });
        OnFieldLeft(IDC_FLOW_THRESHOLD, [this](const std::string& typed) {
            table_->EnterFlowThreshold(typed);
            ShowInField(IDC_FLOW_THRESHOLD, std::to_string(table_->FlowThreshold()));
        });
        OnFieldLeft(IDC_FLOW_START, [this](const std::string& typed) {
            table_->EnterFlowStart(channel_, typed);
            ShowInField(IDC_FLOW_START, MinutesText(table_->FlowStartMinutes(channel_)));
        });
        OnFieldLeft(IDC_FLOW_END, [this](const std::string& typed) {
            table_->EnterFlowEnd(channel_, typed);
            ShowInField(IDC_FLOW_END, MinutesText(table_->FlowEndMinutes(channel_)));
        });
        OnToggle(IDC_CONTROLLING, [this] {
            table_->ToggleControlling();
            return table_->IsControlling();
        });
        OnToggle(IDC_PROFILING, [this] {
            table_->ToggleProfiling();
            return table_->IsProfiling();
        });
        for (int row = 0; row < ProfileTable::kAlarmRows; ++row) AddAlarmToggles(row);
        On(suite::CommandMessage(), [this](const win::Message& message) -> win::Reply {
            if (message.wParam != static_cast<WPARAM>(PanelCommand::DataTableChanged)) return win::kUnhandled;
            ChannelChanged();
            return 0;
        });
    }

private:
    bool Build() override {
        record_ = OwnTable();
        if (record_ == nullptr) return false;
        table_ = ProfileTable::Of(*record_);
        if (!table_) return false;
        for (int row = 0; row < ProfileTable::kAlarmRows; ++row)
            if (table_->Status(row)) statusWhenOpened_ |= static_cast<std::uint8_t>(1 << row);
        channel_ = PressureChannelOf(Image()).value_or(PressureChannel{});
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile)
            table_->FillEmptyName(profile, win::FormatText(IDS_DEFAULT_PROFILE_NAME, profile + 1));
        BuildSettings();
        BuildStatus();
        BuildFlow();
        BuildAlarms();
        AddLabels();
        FillLists();
        SetClientSize(274, 203);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_PROFILE_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_PROFILE_TABLE_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        const auto view = ProfileTable::Of(copy);
        // Profiles laid out for another step would reach the logger at the wrong times.
        if (!view || table_->PasteFrom(*view, IsFresh()) == ProfilePaste::Refused)
            win::ShowWarning(handle_, win::LoadText(IDS_PASTE_REFUSED), win::LoadText(IDS_PASTE_REFUSED_CAPTION));
    }

    void BuildSettings() {
        AddGroup({5, 2, 126, 55}, win::LoadText(IDS_PROFILE_SETTINGS));
        AddCheckBox(IDC_CONTROLLING, {11, 12, 46, 12}, win::LoadText(IDS_CONTROLLING), table_->IsControlling());
        AddCheckBox(IDC_PROFILING, {70, 12, 42, 12}, win::LoadText(IDS_PROFILING), table_->IsProfiling());
        AddStatic(IDC_STEP, {71, 25, 20, 8}, std::to_string(table_->Step()));
        AddDropDown(IDC_DESIRED_NEXT, {82, 34, 45, 52}, {}, std::nullopt);
        AddEdit(IDC_SWITCH_TIME, {69, 47, 52, 8}, MinutesText(table_->SwitchMinutes()));
        AddGroup({5, 57, 126, 37}, win::LoadText(IDS_NAMES));
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
            const win::Edit name(
                AddEdit(IDC_PROFILE_NAME_FIRST + profile, {70, 66.0 + 9 * profile, 57, 9}, table_->Name(profile)));
            name.SetLimit(static_cast<int>(ProfileTable::kNameSize));
        }
    }

    void BuildStatus() {
        AddGroup({135, 2, 133, 92}, win::LoadText(IDS_PROFILE_STATUS));
        // What the controller reported of itself is known only in an image fresh from the logger.
        if (!IsFresh()) return;
        const std::string control = table_->PressureText(Pressure::Control, channel_, kPressureDigits);
        if (table_->IsControlling() && !table_->IsProfiling()) {
            AddEdit(IDC_CONTROL_PRESSURE, {200, 14, 30, 9}, control);
        } else {
            controlPressureText_ = AddStatic(-1, {200, 14, 30, 9}, control);
        }
        AddStatic(IDC_CONTROL_UNIT, {233, 14, 28, 8}, UnitLabel(channel_.unit));
        AddDropDown(IDC_CURRENT_PROFILE, {214, 24, 49, 52}, {}, std::nullopt);
        AddDropDown(IDC_CURRENT_NEXT, {214, 40, 49, 52}, {}, std::nullopt);
        ShowAlarmTime(18, 56);
        ShowAlarmTime(23, 66);
        AddEdit(IDC_PRESSURE_OFFSET, {201, 76, 33, 9},
                table_->PressureText(Pressure::Offset, channel_, kPressureDigits));
        AddStatic(IDC_OFFSET_UNIT, {236, 76, 28, 8}, UnitLabel(channel_.unit));
    }

    void ShowAlarmTime(std::size_t offset, double y) {
        const TableView view(*record_);
        int sum = 0;
        for (std::size_t i = 0; i < 5; ++i) sum += view.U8(offset + i);
        if (sum == 0) return;
        const int month = view.U8(offset + 3);
        const int year = view.U8(offset + 4);
        AddStatic(-1, {185, y, 35, 10}, fmt::format("{}:{:02}", view.U8(offset + 1), view.U8(offset)));
        AddStatic(-1, {220, y, 47, 11},
                  fmt::format("{} {} {:04}", view.U8(offset + 2),
                              month >= 1 && month <= 12 ? win::LoadText(IDS_PROFILE_MONTH_FIRST + month - 1) : "",
                              year <= 80 ? 2000 + year : 1900 + year));
    }

    void BuildFlow() {
        AddGroup({189, 94, 79, 54}, win::LoadText(IDS_INFERENCE_OF_FLOW));
        if (IsFresh()) AddStatic(IDC_FLOW_VALUE, {242, 106, 25, 11}, std::to_string(table_->FlowValue()));
        AddEdit(IDC_FLOW_THRESHOLD, {242, 116, 25, 9}, std::to_string(table_->FlowThreshold()));
        AddEdit(IDC_FLOW_START, {242, 125, 25, 9}, MinutesText(table_->FlowStartMinutes(channel_)));
        AddEdit(IDC_FLOW_END, {242, 134, 25, 9}, MinutesText(table_->FlowEndMinutes(channel_)));
    }

    void BuildAlarms() {
        AddGroup({5, 94, 176, 93}, win::LoadText(IDS_PROFILE_ALARMS));
        for (int row = 0; row < ProfileTable::kAlarmRows; ++row) {
            const double y = kAlarmRowsTop + kAlarmRowStep * row;
            AddCheckBox(IDC_PROFILE_MASK_FIRST + row, {76, y, 9, 11}, "", table_->AlarmMask(row));
            AddCheckBox(IDC_PROFILE_DIAL_FIRST + row, {99, y, 9, 11}, "", table_->DialMask(row));
            AddCheckBox(IDC_PROFILE_PRIORITY_FIRST + row, {116, y + 1, 22, 11}, PriorityText(row),
                        !table_->IsLowPriority(row));
            if (IsFresh())
                AddCheckBox(IDC_PROFILE_STATUS_FIRST + row, {140, y, 29, 11},
                            win::LoadText(table_->Status(row) ? IDS_PROFILE_SET : IDS_PROFILE_CLEAR));
            AddLabel(66, y + 1, AlarmRowLabel(row), LabelAlign::Right);
        }
    }

    void AddLabels() {
        struct At {
            int id;
            double x, y;
        };
        constexpr At kLabels[] = {{87, 11, 25},   {91, 193, 106}, {96, 93, 25},
                                  {97, 139, 101}, {88, 141, 56},  {89, 141, 66}};
        for (const At& label : kLabels) AddLabel(label.x, label.y, win::LoadText(label.id));
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
            AddFieldLabel(11, 67.0 + 9 * profile, IDC_PROFILE_NAME_FIRST + profile,
                          win::LoadText(IDS_PROFILE_NAME_LABEL_FIRST + profile));
        }
        AddFieldLabel(11, 36, IDC_DESIRED_NEXT, win::LoadText(IDS_DESIRED_NEXT_LABEL));
        AddFieldLabel(11, 47, IDC_SWITCH_TIME, win::LoadText(IDS_SWITCH_TIME_LABEL));
        AddFieldLabel(141, 14, IDC_CONTROL_PRESSURE, win::LoadText(IDS_CONTROL_PRESSURE_LABEL));
        AddFieldLabel(141, 25, IDC_CURRENT_PROFILE, win::LoadText(IDS_CURRENT_PROFILE_LABEL));
        AddFieldLabel(141, 41, IDC_CURRENT_NEXT, win::LoadText(IDS_CURRENT_NEXT_LABEL));
        AddFieldLabel(141, 76, IDC_PRESSURE_OFFSET, win::LoadText(IDS_PRESSURE_OFFSET_LABEL));
        AddFieldLabel(193, 116, IDC_FLOW_THRESHOLD, win::LoadText(IDS_THRESHOLD_LABEL));
        AddFieldLabel(193, 126, IDC_FLOW_START, win::LoadText(IDS_START_TIME_LABEL));
        AddFieldLabel(193, 136, IDC_FLOW_END, win::LoadText(IDS_END_TIME_LABEL));
        // "Failure to Control :" ends where the rows' labels end, clear of the first column's head at any DPI.
        AddLabel(69, 110, win::LoadText(95), LabelAlign::Right);
        AddLabel(80, 101, win::LoadText(IDS_PROFILE_ALARM), LabelAlign::Centre);
        AddLabel(80, 110, win::LoadText(IDS_PROFILE_MASK), LabelAlign::Centre);
        AddLabel(103, 101, win::LoadText(IDS_PROFILE_DIAL), LabelAlign::Centre);
        AddLabel(103, 110, win::LoadText(IDS_PROFILE_MASK), LabelAlign::Centre);
        AddLabel(128, 101, win::LoadText(IDS_PROFILE_ALARM), LabelAlign::Centre);
        AddLabel(128, 110, win::LoadText(IDS_PROFILE_PRIORITY), LabelAlign::Centre);
    }

    void FillLists() {
        std::vector<std::string> names;
        names.reserve(ProfileTable::kProfiles);
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) names.push_back(table_->Name(profile));
        const std::pair<int, ProfileList> lists[] = {{IDC_DESIRED_NEXT, ProfileList::DesiredNext},
                                                     {IDC_CURRENT_PROFILE, ProfileList::Current},
                                                     {IDC_CURRENT_NEXT, ProfileList::CurrentNext}};
        for (const auto& [id, list] : lists) {
            const win::ComboBox box = Item<win::ComboBox>(id);
            if (!box) continue;
            box.SetEntries(names);
            box.Select(table_->SelectedProfile(list));
        }
    }

    void ChooseProfile(int id, ProfileList list) {
        if (const auto index = Item<win::ComboBox>(id).Selection()) table_->SelectProfile(list, *index);
    }

    void ChannelChanged() {
        channel_ = PressureChannelOf(Image()).value_or(PressureChannel{});
        if (!IsFresh()) return;
        Item(IDC_CONTROL_UNIT).SetText(UnitLabel(channel_.unit));
        Item(IDC_OFFSET_UNIT).SetText(UnitLabel(channel_.unit));
        ShowInField(IDC_PRESSURE_OFFSET, table_->PressureText(Pressure::Offset, channel_, kPressureDigits));
        const std::string control = table_->PressureText(Pressure::Control, channel_, kPressureDigits);
        if (Item(IDC_CONTROL_PRESSURE)) ShowInField(IDC_CONTROL_PRESSURE, control);
        if (controlPressureText_) controlPressureText_.SetText(control);
    }

    void AddAlarmToggles(int row) {
        OnToggle(IDC_PROFILE_MASK_FIRST + row, [this, row] {
            table_->ToggleAlarmMask(row);
            return table_->AlarmMask(row);
        });
        OnToggle(IDC_PROFILE_DIAL_FIRST + row, [this, row] {
            table_->ToggleDialMask(row);
            return table_->DialMask(row);
        });
        OnToggle(IDC_PROFILE_PRIORITY_FIRST + row, [this, row] {
            table_->TogglePriority(row);
            Item(IDC_PROFILE_PRIORITY_FIRST + row).SetText(PriorityText(row));
            return !table_->IsLowPriority(row);
        });
        OnToggle(IDC_PROFILE_STATUS_FIRST + row, [this, row]() -> std::optional<bool> {
            // Only an alarm that the logger raised can be cleared.
            if ((statusWhenOpened_ >> row & 1) == 0) return std::nullopt;
            table_->ToggleStatus(row, statusWhenOpened_);
            return !Item<win::Button>(IDC_PROFILE_STATUS_FIRST + row).IsChecked();
        });
    }

    std::string PriorityText(int row) const {
        return win::LoadText(table_->IsLowPriority(row) ? IDS_PROFILE_LOW : IDS_PROFILE_HIGH);
    }

    LoggerTable* record_ = nullptr;
    win::WindowRef controlPressureText_;  // The control pressure where it cannot be edited.
    std::optional<ProfileTable> table_;
    PressureChannel channel_;
    std::uint8_t statusWhenOpened_ = 0;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS41, IDI_KIVODS41, [] { return std::make_unique<ProfileTablePanel>(); }};
    return library;
}

}  // namespace qarv::panels
