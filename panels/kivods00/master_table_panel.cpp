// The window of a packet logger's master data table: its identity, what it reported of its state, the dial-out
// numbers and the alarms of its power supplies.
#include <fmt/format.h>

#include "common/base/text.h"
#include "panels/core/master_table.h"
#include "panels/kivods00/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr double kFirstAlarmRow = 13.5;

std::string BaudText(int code) {
    static constexpr const char* kRates[] = {"75/1200", "300", "600", "1200", "2400", "4800", "9600", "19200"};
    return code >= 0 && code < 8 ? kRates[code] : win::LoadText(IDS_BAUD_ERROR);
}

std::string Named(int first, int index, int count) {
    return index >= 1 && index <= count ? win::LoadText(first + index - 1) : std::string{};
}

class MasterTablePanel final : public PanelWindow {
public:
    MasterTablePanel() : PanelWindow(LayoutUnit::CharacterCells) {
        OnFieldLeft(IDC_UNIT_ID, [this](const std::string& typed) {
            // An entry that is no 16-bit number is ignored; the field shows what is stored.
            table_->EnterUnitId(typed);
            ShowInField(IDC_UNIT_ID, fmt::format("{:04}", table_->UnitId()));
        });
        for (int index = 0; index < MasterTable::kDialNumbers; ++index) {
            OnFieldLeft(IDC_DIAL_NUMBER_FIRST + index, [this, index](const std::string& typed) {
                ShowInField(IDC_DIAL_NUMBER_FIRST + index, table_->EnterDialNumber(index, typed));
            });
        }
        for (const int bit : MasterTable::kPowerAlarmBits) AddAlarmToggles(bit);
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        table_ = MasterTable::Of(*table);
        if (!table_) return false;
        for (const int bit : MasterTable::kPowerAlarmBits)
            if (table_->Status(bit)) statusWhenOpened_ |= static_cast<std::uint8_t>(1 << bit);
        BuildStatic();
        BuildDynamic();
        BuildAlarms();
        SetClientSize(64, 23);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_MASTER_NAME); }
    std::string TableName() const override { return win::LoadText(IDS_MASTER_NAME); }

    void Paste(const LoggerImage& clipboard, int /*sourceTable*/) override {
        // The master data table is always table 0.
        const LoggerTable* source = clipboard.FindTableRecord(0);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = MasterTable::Of(copy)) table_->PasteFrom(*view, IsLocal());
    }

    void BuildStatic() {
        AddGroup({1, 0.5, 35, 10}, win::LoadText(IDS_STATIC_CONFIGURATION));
        AddFieldLabel(2, 2, IDC_UNIT_ID, win::LoadText(IDS_UNIT_ID_LABEL));
        AddLabel(16, 2, ":");
        for (int row = 0; row < 6; ++row) AddLabel(2, 3 + row, win::LoadText(IDS_STATIC_LABEL_FIRST + row));
        const std::string unitId = fmt::format("{:04}", table_->UnitId());
        if (IsLocal()) {
            AddEdit(IDC_UNIT_ID, {17, 2, 7, 1}, unitId);
        } else {
            AddStatic(IDC_UNIT_ID, {17, 2, 7, 1}, unitId);
        }
        AddStatic(IDC_MANUFACTURER, {16, 3, 14, 1}, ": " + table_->Manufacturer());
        AddStatic(IDC_VERSION, {16, 4, 14, 1},
                  fmt::format(": {}.{:02}", table_->MajorVersion(), table_->MinorVersion()));
        AddStatic(IDC_INPUTS, {16, 5, 18, 1},
                  win::FormatText(IDS_INPUTS_OUTPUTS, table_->AnalogInputs(), table_->DigitalInputs()));
        AddStatic(IDC_OUTPUTS, {16, 6, 18, 1},
                  win::FormatText(IDS_INPUTS_OUTPUTS, table_->AnalogOutputs(), table_->DigitalOutputs()));
        AddStatic(IDC_MEMORY, {16, 7, 18, 1}, win::FormatText(IDS_KBYTES, static_cast<int>(table_->MemoryKilobytes())));
        AddStatic(
            IDC_BAUD_RATES, {16, 8, 18, 2},
            win::FormatText(IDS_BAUD_RATES, BaudText(table_->CurrentBaudCode()), BaudText(table_->DefaultBaudCode())));
    }

    void BuildDynamic() {
        AddGroup({37, 0.5, 24, 10}, win::LoadText(IDS_DYNAMIC_CONFIGURATION));
        AddLabel(38, 2, win::LoadText(IDS_DATE_TIME));
        AddLabel(38, 4, win::LoadText(IDS_DYNAMIC_LABEL_FIRST));
        AddLabel(38, 5, win::LoadText(IDS_DYNAMIC_LABEL_FIRST + 1));
        // The heading of the three numbers leads to the first.
        AddFieldLabel(38, 6, IDC_DIAL_NUMBER_FIRST, win::LoadText(IDS_DIAL_OUT_NUMBERS));
        // What the logger reported of itself is known only in an image fresh from it.
        if (!IsFresh()) return;
        const LoggerClock clock = table_->Clock();
        AddStatic(IDC_CLOCK_TIME, {48, 2, 10, 1},
                  fmt::format(": {}:{:02}:{:02}", clock.hour, clock.minute, clock.second));
        AddStatic(IDC_CLOCK_DATE, {40, 3, 18, 1},
                  fmt::format("{} {} {} {:04}", Named(IDS_MASTER_DAY_FIRST, clock.weekday, 7), clock.day,
                              Named(IDS_MASTER_MONTH_FIRST, clock.month, 12), clock.year));
        std::string state;
        if (table_->State() == ControlRegister::Standby) state = win::LoadText(IDS_STANDBY);
        if (table_->State() == ControlRegister::Active) state = win::LoadText(IDS_ACTIVE);
        AddStatic(IDC_CONTROL_REGISTER, {50, 4, 10, 1}, state);
        AddStatic(IDC_USER_COUNT, {50, 5, 8, 1}, fmt::format(": {}", table_->UserCount()));
        for (int index = 0; index < MasterTable::kDialNumbers; ++index) {
            const Place place{42, 7.0 + index, 18, 1};
            const int id = IDC_DIAL_NUMBER_FIRST + index;
            if (IsLocal()) {
                AddEdit(id, place, table_->DialNumber(index));
                Item<win::Edit>(id).SetLimit(static_cast<int>(MasterTable::kDialNumberSize));
            } else {
                AddStatic(id, place, table_->DialNumber(index));
            }
        }
    }

    void BuildAlarms() {
        AddGroup({1, 10.5, 60, 10.5}, win::LoadText(IDS_POWER_ALARMS));
        const std::string alarm = win::LoadText(IDS_MASTER_ALARM);
        const std::string mask = win::LoadText(IDS_MASTER_MASK);
        AddLabel(31, 11.5, alarm, LabelAlign::Centre);
        AddLabel(31, 12.5, mask, LabelAlign::Centre);
        AddLabel(39, 11.5, win::LoadText(IDS_MASTER_DIAL), LabelAlign::Centre);
        AddLabel(39, 12.5, mask, LabelAlign::Centre);
        AddLabel(46, 11.5, alarm, LabelAlign::Centre);
        AddLabel(46, 12.5, win::LoadText(IDS_MASTER_PRIORITY), LabelAlign::Centre);
        AddLabel(51, 11.5, win::LoadText(IDS_MASTER_CLEAR_STATUS));
        int row = 0;
        for (const int bit : MasterTable::kPowerAlarmBits) {
            const double y = kFirstAlarmRow + row;
            AddLabel(2, y, win::LoadText(IDS_POWER_ROW_FIRST + row));
            AddCheckBox(IDC_POWER_MASK_FIRST + bit, {30, y, 2, 1}, "", table_->AlarmMask(bit));
            AddCheckBox(IDC_POWER_DIAL_FIRST + bit, {38, y, 2, 1}, "", table_->DialMask(bit));
            AddCheckBox(IDC_POWER_PRIORITY_FIRST + bit, {45, y, 6, 1}, PriorityText(bit), !table_->IsLowPriority(bit));
            // Each says what the logger reported; a tick clears it.
            if (IsFresh()) AddCheckBox(IDC_POWER_STATUS_FIRST + bit, {52, y, 8, 1}, StatusText(bit));
            ++row;
        }
    }

    void AddAlarmToggles(int bit) {
        OnToggle(IDC_POWER_MASK_FIRST + bit, [this, bit] {
            table_->ToggleAlarmMask(bit);
            return table_->AlarmMask(bit);
        });
        OnToggle(IDC_POWER_DIAL_FIRST + bit, [this, bit] {
            table_->ToggleDialMask(bit);
            return table_->DialMask(bit);
        });
        OnToggle(IDC_POWER_PRIORITY_FIRST + bit, [this, bit] {
            table_->TogglePriority(bit);
            Item(IDC_POWER_PRIORITY_FIRST + bit).SetText(PriorityText(bit));
            return !table_->IsLowPriority(bit);
        });
        OnToggle(IDC_POWER_STATUS_FIRST + bit, [this, bit]() -> std::optional<bool> {
            // Only an alarm that the logger raised can be cleared, and set again.
            if ((statusWhenOpened_ >> bit & 1) == 0) return std::nullopt;
            table_->ToggleStatus(bit, statusWhenOpened_);
            return !table_->Status(bit);
        });
    }

    std::string PriorityText(int bit) const {
        return win::LoadText(table_->IsLowPriority(bit) ? IDS_MASTER_LOW : IDS_MASTER_HIGH);
    }

    std::string StatusText(int bit) const {
        return win::LoadText(table_->Status(bit) ? IDS_MASTER_SET : IDS_MASTER_CLEAR);
    }

    std::optional<MasterTable> table_;
    std::uint8_t statusWhenOpened_ = 0;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS00, IDI_KIVODS00, [] { return std::make_unique<MasterTablePanel>(); }};
    return library;
}

}  // namespace qarv::panels
