#include "values/ui/options_dialog.h"

#include "common/base/text.h"
#include "common/suite/help.h"
#include "values/core/view_options.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace qarv::values {
namespace {

constexpr std::uint32_t kOptionsHelp = 131177;
constexpr int kYearId = IDC_START_YEAR;
constexpr std::array kColumnBoxes{IDC_SHOW_MAXIMUM, IDC_SHOW_MINIMUM, IDC_SHOW_MEAN, IDC_SHOW_DEVIATION,
                                  IDC_SHOW_TOTAL};
constexpr std::array kEventButtons{IDC_EVENT_PER_INTERVAL, IDC_EVENT_PER_CHANGE, IDC_EVENT_ALL};

class OptionsDialog : public win::Dialog {
public:
    OptionsDialog(ValuesApp& app, ValueTable& table)
        : Dialog(IDD_OPTIONS),
          app_(app),
          table_(table),
          start_(table.view.displayStart),
          dayStart_(table.view.dayStart) {
        OnHelp([this] { suite::ShowHelp(*this, suite::Program::Values, kOptionsHelp); });
        OnClick(IDC_OK, [this] { TakeChoices(); });
        OnClick(IDC_CANCEL, [this] { Close(IDCANCEL); });
        for (int id = IDC_START_YEAR; id <= IDC_START_SECOND; id += 2) {
            OnControl(id, EN_KILLFOCUS, [this, id] { TakeField(id); });
        }
        On(WM_VSCROLL, [this](const win::Message& message) {
            OnSpin(GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam)), LOWORD(message.wParam));
        });
        OnClick(IDC_EVENT_PER_INTERVAL, [this] { ChooseEventMode(EventMode::PerInterval); });
        OnClick(IDC_EVENT_PER_CHANGE, [this] { ChooseEventMode(EventMode::PerRateChange); });
        OnClick(IDC_EVENT_ALL, [this] { ChooseEventMode(EventMode::AllEvents); });
        On(WM_COMMAND, [this](const win::Message& message) -> win::Reply {
            if (LOWORD(message.wParam) == IDC_SUMMARY) EnableSummaryItems();
            return win::kUnhandled;
        });
    }

protected:
    void OnInit() override {
        ShowStart();
        ShowDayStart();
        FillSummaries();
        FillWeekdays();
        const ViewState& view = table_.view;
        for (int k = 0; k < kColumnCount; ++k) Item<win::Button>(kColumnBoxes[k]).SetChecked(view.columns[k]);
        const bool isStatistics = table_.Header().strategy == Strategy::Statistics;
        if (!isStatistics) {
            Item<win::Button>(IDC_SHOW_DEVIATION).SetChecked(false);
            EnableItems({IDC_SHOW_DEVIATION}, false);
            table_.view.columns[static_cast<int>(Column::Deviation)] = false;
        }
        FillUnits();
        const bool isEventFile = table_.IsEventFile();
        EnableItems({IDC_EVENT_GROUP, IDC_EVENT_PER_INTERVAL, IDC_EVENT_PER_CHANGE, IDC_EVENT_ALL}, isEventFile);
        for (int k = 0; k < 3; ++k) {
            Item<win::Button>(kEventButtons[k]).SetChecked(isEventFile && static_cast<int>(view.eventMode) == k);
        }
        // As a click on the mode would: rows of events have no summary.
        if (isEventFile && view.eventMode != EventMode::PerInterval) ChooseEventMode(view.eventMode);
    }

private:
    [[nodiscard]] std::optional<int> SelectedSummary() const {
        const auto entry = Item<win::ComboBox>(IDC_SUMMARY).Selection();
        if (!entry || *entry == 0) return std::nullopt;
        return offered_[static_cast<std::size_t>(*entry - 1)];
    }

    void ShowStart() const {
        const auto show = [this](int id, const std::string& text) { Item(id).SetText(text); };
        show(IDC_START_YEAR, std::to_string(start_.year));
        show(IDC_START_MONTH, table_.Texts().months[std::clamp<int>(start_.month, 1, 12) - 1]);
        show(IDC_START_DAY, std::to_string(start_.day));
        show(IDC_START_HOUR, std::to_string(start_.hour));
        show(IDC_START_MINUTE, std::to_string(start_.minute));
        show(IDC_START_SECOND, std::to_string(start_.second));
    }

    void ShowDayStart() const { Item(IDC_DAY_START).SetText(Sprintf("%02d:00", dayStart_)); }

    void FillSummaries() {
        const win::ComboBox list = Item<win::ComboBox>(IDC_SUMMARY);
        list.Add(app_.texts(IDS_NO));
        offered_ = OfferedSummaries(table_.Header().interval);
        int selected = 0;
        for (std::size_t k = 0; k < offered_.size(); ++k) {
            list.Add(SummaryName(offered_[k], app_.texts));
            if (offered_[k] == table_.view.summaryIndex) selected = static_cast<int>(k) + 1;
        }
        list.Select(selected);
        EnableSummaryItems();
    }

    void FillWeekdays() const {
        const win::ComboBox list = Item<win::ComboBox>(IDC_WEEKDAY);
        for (int day = 0; day <= kAnyWeekday; ++day) list.Add(app_.texts(IDS_WEEKDAY_1 + day));
        const int weekday = table_.view.startWeekday;
        list.Select(weekday < 0 || weekday > kAnyWeekday ? kAnyWeekday : weekday);
    }

    void FillUnits() const {
        const win::ComboBox list = Item<win::ComboBox>(IDC_UNITS);
        const std::string& units = table_.Header().units;
        if (units.find('/') == std::string::npos) {
            Item<win::Button>(IDC_SHOW_TOTAL).SetChecked(false);
            EnableItems({IDC_SHOW_TOTAL}, false);
        }
        list.SetEntries(OfferedUnits(units, app_.Conversions()));
        const std::string wanted = UnitsToSelect(table_.view.units.units);
        for (int k = 0; k < list.Count(); ++k) {
            if (StartsWithNoCase(list.EntryText(k), wanted)) {
                list.Select(k);
                break;
            }
        }
    }

    void EnableSummaryItems() const {
        const auto summary = SelectedSummary();
        const std::int32_t rate = summary ? kSummaryRates[*summary] : 0;
        EnableItems({IDC_DAY_START_LABEL, IDC_DAY_START, IDC_SPIN_DAY_START}, rate >= kDailyRate);
        EnableItems({IDC_WEEKDAY_LABEL, IDC_WEEKDAY}, rate == kWeeklyRate);
    }

    void ChooseEventMode(EventMode mode) const {
        for (int k = 0; k < 3; ++k) Item<win::Button>(kEventButtons[k]).SetChecked(static_cast<int>(mode) == k);
        const bool perInterval = mode == EventMode::PerInterval;
        EnableItems({IDC_SUMMARY_GROUP, IDC_SUMMARY}, perInterval);
        if (perInterval) {
            EnableSummaryItems();
        } else {
            EnableItems({IDC_DAY_START_LABEL, IDC_DAY_START, IDC_SPIN_DAY_START}, false);
        }
    }

    // A field that holds anything but a fitting number shows the working value again.
    void TakeField(int id) {
        const std::string text(Trim(Item(id).Text()));
        const auto number = ParseInteger(text);
        const auto limitDay = [this] {
            const int days = NoOfDaysIn(start_.month, start_.year);
            if (start_.day > days) start_.day = static_cast<std::uint16_t>(days);
        };
        switch (id) {
            case IDC_START_YEAR:
                // A year that no date has (0, or beyond what a file holds) shows the old one again.
                if (number && *number > 0 && *number < 65536) start_.year = static_cast<std::uint16_t>(*number);
                limitDay();
                break;
            case IDC_START_MONTH: {
                std::string name = text.substr(0, 3);
                for (std::size_t k = 0; k < name.size(); ++k) {
                    name[k] = k == 0 ? ToUpper(name[k]) : static_cast<char>(std::tolower(name[k]));
                }
                const auto& months = table_.Texts().months;
                const auto found = std::ranges::find(months, name);
                if (found != months.end()) start_.month = static_cast<std::uint16_t>(found - months.begin() + 1);
                limitDay();
                break;
            }
            case IDC_START_DAY:
                if (number && *number >= 1 && *number <= NoOfDaysIn(start_.month, start_.year)) {
                    start_.day = static_cast<std::uint16_t>(*number);
                }
                break;
            case IDC_START_HOUR:
                if (number && *number >= 0 && *number <= 23) start_.hour = static_cast<std::uint16_t>(*number);
                break;
            case IDC_START_MINUTE:
                if (number && *number >= 0 && *number <= 59) start_.minute = static_cast<std::uint16_t>(*number);
                break;
            case IDC_START_SECOND:
                if (number && *number >= 0 && *number <= 59) start_.second = static_cast<std::uint16_t>(*number);
                break;
            default: return;
        }
        ShowStart();
    }

    void OnSpin(int id, int request) {
        if (request != SB_LINEUP && request != SB_LINEDOWN) return;
        const int step = request == SB_LINEUP ? 1 : -1;
        if (id == IDC_SPIN_DAY_START) {
            dayStart_ = std::clamp(dayStart_ + step, 0, 23);
            ShowDayStart();
            return;
        }
        if (id == IDC_SPIN_MONTH) {
            if ((step > 0 && start_.month < 12) || (step < 0 && start_.month > 1)) {
                start_.month = static_cast<std::uint16_t>(start_.month + step);
                Item(IDC_START_MONTH).SetText(table_.Texts().months[start_.month - 1]);
                TakeField(IDC_START_MONTH);
            }
            return;
        }
        const int field = id - 1;
        if (field < kYearId || field > IDC_START_SECOND) return;
        const auto number = ParseInteger(Item(field).Text());
        if (!number) return;
        Item(field).SetText(std::to_string(*number + step));
        TakeField(field);
    }

    void TakeChoices() {
        for (int id = IDC_START_YEAR; id <= IDC_START_SECOND; id += 2) TakeField(id);
        table_.view.dayStart = dayStart_;
        app_.graphIni.SetText("Values", "DayStart", std::to_string(dayStart_));

        ViewChoices choices{.start = start_, .dayStart = dayStart_};
        for (int k = 0; k < kColumnCount; ++k) choices.columns[k] = Item<win::Button>(kColumnBoxes[k]).IsChecked();
        choices.summaryIndex = SelectedSummary().value_or(-1);
        choices.startWeekday = Item<win::ComboBox>(IDC_WEEKDAY).Selection().value_or(kAnyWeekday);
        const win::ComboBox units = Item<win::ComboBox>(IDC_UNITS);
        choices.units = units.Selection() ? units.EntryText(*units.Selection()) : table_.view.units.units;
        for (int k = 0; k < 3; ++k) {
            if (Item<win::Button>(kEventButtons[k]).IsChecked()) choices.eventMode = static_cast<EventMode>(k);
        }
        ApplyChoices(table_, choices, app_.Conversions());
        Close(IDOK);
    }

    ValuesApp& app_;
    ValueTable& table_;
    DateTime start_;
    int dayStart_;
    std::vector<int> offered_;
};

}  // namespace

bool RunOptionsDialog(HWND owner, ValuesApp& app, ValueTable& table) {
    return OptionsDialog(app, table).RunModal(owner) == IDOK;
}

}  // namespace qarv::values
