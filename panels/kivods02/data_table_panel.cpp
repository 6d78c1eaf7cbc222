// The window of one data table of a packet logger: its input's name, range, unit and rate, its alarm levels, what it
// has stored, and the masks, priorities and status of its six alarm events.
#include <fmt/format.h>

#include "common/suite/command_message.h"
#include "panels/core/data_table.h"
#include "panels/kivods02/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kTableThatProfilesUse = 2;
// The settings and status above the alarms are tall enough for the boxes of the settings' fields, the logging rate's
// three among them, to keep clear of each other in the panel's font at any DPI.
constexpr double kAlarmsTop = 96;
constexpr double kUpperGroupHeight = kAlarmsTop - 3;
constexpr double kHeadsTop = kAlarmsTop + 8;
constexpr double kRowsTop = kAlarmsTop + 26;
constexpr double kRowStep = 9;
constexpr double kRateTop = 60;
constexpr double kRateStep = 10.5;

// The unit list holds "cum" and "cuft" twice (14 and 15, never offered, and 20 and 21) and nothing at 16 to 19.
std::string UnitName(int unit) {
    constexpr int kOldVolumes = 14;
    constexpr int kVolumes = 20;
    if (unit >= 0 && unit < kOldVolumes) return win::LoadText(IDS_UNIT_FIRST + unit);
    if (unit == kOldVolumes || unit == kOldVolumes + 1) return UnitName(kVolumes + unit - kOldVolumes);
    if (unit >= kVolumes && unit < kUnitCount) return win::LoadText(IDS_UNIT_FIRST + kOldVolumes + (unit - kVolumes));
    return {};
}

std::vector<std::string> OfferedUnitNames() {
    std::vector<std::string> names;
    names.reserve(std::size(kOfferedUnits));
    for (const int unit : kOfferedUnits) names.push_back(UnitName(unit));
    return names;
}

std::string Number(int value) {
    return std::to_string(value);
}

class DataTablePanel final : public PanelWindow {
public:
    DataTablePanel() {
        OnToggleEvents();
        OnFieldLeft(IDC_NAME, [this](const std::string& typed) {
            table_->SetName(typed);
            ShowInField(IDC_NAME, table_->Name());
            SetText(table_->Name());
        });
        OnFieldLeft(IDC_LOW_LEVEL, [this](const std::string& typed) { EnterLevel(AlarmLevel::Low, typed); });
        OnFieldLeft(IDC_HIGH_LEVEL, [this](const std::string& typed) { EnterLevel(AlarmLevel::High, typed); });
        OnFieldLeft(IDC_RANGE, [this](const std::string& typed) { EnterRange(typed); });
        OnControl(IDC_UNIT, CBN_SELCHANGE, [this] { ChooseUnit(); });
        OnFieldLeft(IDC_MINUTES, [this](const std::string& typed) { EnterRate(RateField::Minutes, typed); });
        OnFieldLeft(IDC_SECONDS, [this](const std::string& typed) { EnterRate(RateField::Seconds, typed); });
        OnFieldLeft(IDC_TENTHS, [this](const std::string& typed) { EnterRate(RateField::Tenths, typed); });
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        table_ = DataTable::Of(*table);
        if (!table_) return false;
        statusWhenOpened_ = table->data[15];
        // A table without a name gets as much of the default title as a name holds.
        const std::string defaultTitle = win::FormatText(IDS_DEFAULT_TITLE, static_cast<int>(table_->Number()));
        const bool named = !table_->Name().empty();
        table_->FillEmptyName(defaultTitle);
        SetText(named ? table_->Name() : defaultTitle);
        editable_ = !IsLoggerRunning() && IsFresh();
        BuildSettings();
        BuildStatus();
        BuildAlarms();
        SetWindowSize(255, kAlarmsTop + 103);
        return true;
    }

    std::string StrategyName() const override {
        return win::FormatText(IDS_STRATEGY, static_cast<int>(table_->Kind()));
    }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr || source->kind != table_->Kind()) return;
        LoggerTable copy = *source;
        const auto sourceView = DataTable::Of(copy);
        if (!sourceView) return;
        // The logger takes interval, range and unit only where they can be edited.
        table_->PasteFrom(*sourceView, editable_);
    }

    void BuildSettings() {
        AddGroup({5, 2, 126, kUpperGroupHeight}, win::LoadText(IDS_SETTINGS));
        AddFieldLabel(11, 13, IDC_NAME, win::LoadText(IDS_MEASURAND));
        AddEdit(IDC_NAME, {56, 13, 71, 10}, table_->Name());
        Item<win::Edit>(IDC_NAME).SetLimit(static_cast<int>(DataTable::kNameSize));
        AddFieldLabel(11, 24, IDC_RANGE,
                      win::LoadText(table_->Kind() == 10 ? IDS_PULSE_SIGNIFICANCE : IDS_ANALOG_RANGE));
        if (editable_) {
            // Thirty units wide: a range of five figures and its point need more than twenty.
            AddEdit(IDC_RANGE, {66, 24, 30, 12}, table_->RangeText());
            AddDropDown(IDC_UNIT, {98, 24, 29, 50}, OfferedUnitNames(), UnitListIndex(table_->Unit()));
        } else {
            AddStatic(IDC_RANGE, {66, 25, 30, 10}, table_->RangeText());
            AddStatic(IDC_UNIT, {98, 25, 29, 10}, UnitName(table_->Unit()));
        }
        AddFieldLabel(11, 38, IDC_LOW_LEVEL, win::LoadText(IDS_LOW_ALARM));
        AddFieldLabel(11, 49, IDC_HIGH_LEVEL, win::LoadText(IDS_HIGH_ALARM));
        // Wide enough for a level of five figures at any DPI, with its unit clear of it.
        AddEdit(IDC_LOW_LEVEL, {78, 38, 27, 10}, table_->LevelText(AlarmLevel::Low));
        AddEdit(IDC_HIGH_LEVEL, {78, 49, 27, 10}, table_->LevelText(AlarmLevel::High));
        AddStatic(IDC_LOW_UNIT, {107, 38, 22, 10}, UnitName(table_->Unit()));
        AddStatic(IDC_HIGH_UNIT, {107, 49, 22, 10}, UnitName(table_->Unit()));

        AddLabel(11, kRateTop - 1, win::LoadText(IDS_LOGGING_RATE));
        AddFieldLabel(61, kRateTop - 1, IDC_MINUTES, win::LoadText(IDS_MINUTES));
        AddFieldLabel(61, kRateTop + kRateStep - 1, IDC_SECONDS, win::LoadText(IDS_SECONDS));
        AddFieldLabel(61, kRateTop + 2 * kRateStep - 1, IDC_TENTHS, win::LoadText(IDS_TENTHS));
        const RateFields rate = table_->Rate();
        const std::pair<int, int> fields[] = {
            {IDC_MINUTES, rate.minutes}, {IDC_SECONDS, rate.seconds}, {IDC_TENTHS, rate.tenths}};
        double y = kRateTop;
        for (const auto& [id, value] : fields) {
            if (editable_) {
                AddEdit(id, {96, y, 28, 9}, Number(value));
            } else {
                AddStatic(id, {96, y - 1, 28, 11}, Number(value));
            }
            y += kRateStep;
        }
    }

    void BuildStatus() {
        AddGroup({135, 2, 109, kUpperGroupHeight}, win::LoadText(IDS_STATUS));
        AddLabel(141, 15, win::LoadText(IDS_DATA_POINTS));
        AddLabel(141, 25, win::LoadText(IDS_CURRENT_VALUE));
        AddLabel(141, 35, win::LoadText(IDS_DATA_STRATEGY));
        AddLabel(141, 45, win::LoadText(IDS_HIGH_ALARM_TIME));
        AddLabel(141, 63, win::LoadText(IDS_LOW_ALARM_TIME));
        const std::string of = win::LoadText(IDS_OF);
        const std::string points = IsFresh() ? fmt::format("{} {} {}", table_->StoredPoints(), of, table_->Capacity())
                                             : fmt::format("? {} {}", of, table_->Capacity());
        // Fifty-five units: a full table's "16384 of 16384" needs more than fifty.
        AddStatic(IDC_POINTS, {185, 15, 55, 11}, points);
        AddStatic(IDC_KIND, {192, 35, 23, 11}, Number(table_->Kind()));
        if (IsFresh()) {
            AddStatic(IDC_CURRENT, {192, 25, 23, 11}, table_->CurrentText());
            ShowAlarmTime(table_->LastHighAlarm(), IDC_HIGH_TIME, IDC_HIGH_DATE, 45);
            ShowAlarmTime(table_->LastLowAlarm(), IDC_LOW_TIME, IDC_LOW_DATE, 63);
        }
        AddStatic(IDC_VALUE_UNIT, {215, 25, 27, 11}, ValueUnit());
    }

    void ShowAlarmTime(const std::optional<AlarmTime>& time, int timeId, int dateId, double y) {
        if (!time) return;
        const std::string month =
            time->month >= 1 && time->month <= 12 ? win::LoadText(IDS_MONTH_FIRST + time->month - 1) : "";
        AddStatic(timeId, {185, y, 55, 9}, fmt::format("{}:{:02}", time->hour, time->minute));
        AddStatic(dateId, {159, y + 9, 81, 9}, fmt::format("{} {} {:04}", time->day, month, time->year));
    }

    void BuildAlarms() {
        AddGroup({5, kAlarmsTop, 239, 84}, win::LoadText(IDS_ALARMS));
        const std::string alarm = win::LoadText(IDS_ALARM);
        const std::string mask = win::LoadText(IDS_MASK);
        AddLabel(78, kHeadsTop, alarm, LabelAlign::Centre);
        AddLabel(78, kHeadsTop + 9, mask, LabelAlign::Centre);
        AddLabel(116, kHeadsTop, win::LoadText(IDS_DIAL), LabelAlign::Centre);
        AddLabel(116, kHeadsTop + 9, mask, LabelAlign::Centre);
        AddLabel(161, kHeadsTop, alarm, LabelAlign::Centre);
        AddLabel(161, kHeadsTop + 9, win::LoadText(IDS_PRIORITY), LabelAlign::Centre);
        AddLabel(198, kHeadsTop, win::LoadText(IDS_CLEAR_STATUS));
        for (int event = 0; event < kAlarmEvents; ++event) {
            const double y = kRowsTop + kRowStep * event;
            AddLabel(9, y + 1, win::LoadText(IDS_EVENT_FIRST + event));
            AddCheckBox(IDC_MASK_FIRST + event, {74, y, 9, 9}, "", table_->AlarmMask(event));
            AddCheckBox(IDC_DIAL_FIRST + event, {112, y, 9, 9}, "", table_->DialMask(event));
            AddCheckBox(IDC_PRIORITY_FIRST + event, {151, y, 38, 9}, PriorityText(event),
                        !table_->IsLowPriority(event));
            // Each says what the logger reported; a tick clears it.
            // Wide enough for the translations' longer words, and still inside the group.
            if (IsFresh()) AddCheckBox(IDC_STATUS_FIRST + event, {198, y, 42, 11}, StatusText(event));
        }
    }

    void OnToggleEvents() {
        for (int event = 0; event < kAlarmEvents; ++event) {
            OnToggle(IDC_MASK_FIRST + event, [this, event] {
                table_->ToggleAlarmMask(event);
                return table_->AlarmMask(event);
            });
            OnToggle(IDC_DIAL_FIRST + event, [this, event] {
                table_->ToggleDialMask(event);
                return table_->DialMask(event);
            });
            OnToggle(IDC_PRIORITY_FIRST + event, [this, event] {
                table_->TogglePriority(event);
                Item(IDC_PRIORITY_FIRST + event).SetText(PriorityText(event));
                return !table_->IsLowPriority(event);
            });
            OnToggle(IDC_STATUS_FIRST + event, [this, event]() -> std::optional<bool> {
                // A status that the logger has not set cannot be set here.
                if ((statusWhenOpened_ >> event & 1) == 0) return std::nullopt;
                table_->ToggleStatus(event, statusWhenOpened_);
                return !table_->Status(event);
            });
        }
    }

    std::string PriorityText(int event) const {
        return win::LoadText(table_->IsLowPriority(event) ? IDS_LOW_PRIORITY : IDS_HIGH_PRIORITY);
    }

    std::string StatusText(int event) const {
        return win::LoadText(table_->Status(event) ? IDS_STATUS_SET : IDS_STATUS_CLEAR);
    }

    std::string ValueUnit() const {
        std::string unit = UnitName(table_->Unit());
        if (table_->ShowsMilli()) unit = "m" + unit;
        if (table_->ShowsPerHour()) unit += "/h";
        return unit;
    }

    void EnterLevel(AlarmLevel level, const std::string& typed) {
        table_->EnterLevel(level, typed);
        ShowInField(level == AlarmLevel::Low ? IDC_LOW_LEVEL : IDC_HIGH_LEVEL, table_->LevelText(level));
    }

    void EnterRange(const std::string& typed) {
        if (!editable_) return;
        table_->EnterRange(typed);
        ShowInField(IDC_RANGE, table_->RangeText());
        ShowInField(IDC_LOW_LEVEL, table_->LevelText(AlarmLevel::Low));
        ShowInField(IDC_HIGH_LEVEL, table_->LevelText(AlarmLevel::High));
        Item(IDC_CURRENT).SetText(table_->CurrentText());
        Item(IDC_VALUE_UNIT).SetText(ValueUnit());
        if (table_->Number() == kTableThatProfilesUse) TellSiblings();
    }

    void TellSiblings() const { EnumChildWindows(Parent(), SendChangeMessage, 0); }

    void ChooseUnit() {
        const auto index = Item<win::ComboBox>(IDC_UNIT).Selection();
        if (!index || !editable_) return;
        table_->SetUnit(kOfferedUnits.at(static_cast<std::size_t>(*index)));
        Item(IDC_LOW_UNIT).SetText(UnitName(table_->Unit()));
        Item(IDC_HIGH_UNIT).SetText(UnitName(table_->Unit()));
        // The value beside the current reading is in the unit too, and would otherwise show the old one.
        Item(IDC_VALUE_UNIT).SetText(ValueUnit());
    }

    void EnterRate(RateField field, const std::string& typed) {
        if (!editable_) return;
        table_->EnterRate(field, typed);
        const RateFields rate = table_->Rate();
        ShowInField(IDC_MINUTES, Number(rate.minutes));
        ShowInField(IDC_SECONDS, Number(rate.seconds));
        ShowInField(IDC_TENTHS, Number(rate.tenths));
    }

public:
    static BOOL CALLBACK SendChangeMessage(HWND window, LPARAM /*unused*/) {
        if (IsWindow(window) != FALSE && GetWindow(window, GW_OWNER) == nullptr)
            SendMessageA(window, suite::CommandMessage(), static_cast<WPARAM>(PanelCommand::DataTableChanged), 0);
        return TRUE;
    }

private:
    std::optional<DataTable> table_;
    std::uint8_t statusWhenOpened_ = 0;
    bool editable_ = false;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS02, IDI_KIVODS02, [] { return std::make_unique<DataTablePanel>(); }};
    return library;
}

}  // namespace qarv::panels

// Tells every panel of the frame that data table 2 has changed.
extern "C" BOOL CALLBACK SendChangeMessage(HWND window, LPARAM unused) {
    return qarv::panels::DataTablePanel::SendChangeMessage(window, unused);
}
