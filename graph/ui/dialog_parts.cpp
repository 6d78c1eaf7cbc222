#include "graph/ui/dialog_parts.h"

#include "common/suite/help.h"
#include "graph/core/line_settings.h"
#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::graph {
namespace {

struct Field {
    int id;
    int spin;
    std::uint16_t DateTime::*member;
};

constexpr Field kFields[] = {
    {IDC_HOUR, IDC_HOUR_SPIN, &DateTime::hour},       {IDC_MINUTE, IDC_MINUTE_SPIN, &DateTime::minute},
    {IDC_SECOND, IDC_SECOND_SPIN, &DateTime::second}, {IDC_DAY, IDC_DAY_SPIN, &DateTime::day},
    {IDC_MONTH, IDC_MONTH_SPIN, &DateTime::month},    {IDC_YEAR, IDC_YEAR_SPIN, &DateTime::year},
};

}  // namespace

// The control's own position stays at 0, in the middle of its range, so that it never runs into an end.
void OnSpin(win::Dialog& dialog, int id, std::function<void(int step)> handler) {
    dialog.Observe(WM_INITDIALOG, [&dialog, id] { dialog.Item<win::UpDown>(id).SetRange(UD_MINVAL, UD_MAXVAL); });
    dialog.OnNotify<NMUPDOWN>(id, UDN_DELTAPOS, [handler = std::move(handler)](NMUPDOWN& change) {
        handler(change.iDelta);
        return TRUE;
    });
}

void StepNumber(win::WindowRef edit, int step, win::Range<int> range) {
    const std::int64_t number = ParseInteger(edit.Text()).value_or(0);
    if (step > 0 && number < range.high) edit.SetText(std::to_string(number + 1));
    if (step < 0 && number > range.low) edit.SetText(std::to_string(number - 1));
}

void FillFromStrings(win::WindowRef comboBox, int firstId, int count) {
    for (int i = 0; i < count; ++i) win::ComboBox(comboBox).Add(win::LoadText(firstId + i));
}

void SetHelpContext(win::Dialog& dialog, std::uint32_t context) {
    dialog.OnHelp([&dialog, context] { suite::ShowHelp(dialog.Root(), suite::Program::Graph, context); });
}

DateTimeFields::DateTimeFields(win::Dialog& dialog, const Host& host, DateTime& time, int lastYear)
    : dialog_(dialog), host_(host), time_(time) {
    for (const Field& field : kFields) {
        OnSpin(dialog, field.spin, [this, member = field.member, lastYear](int step) {
            time_ = StepField(time_, member, step > 0 ? 1 : -1, lastYear);
            Show();
        });
    }
}

void DateTimeFields::Show() const {
    for (const Field& field : kFields) {
        const int value = time_.*field.member;
        dialog_.Item(field.id).SetText(field.id == IDC_MONTH ? MonthName(host_, value)
                                                             : Sprintf(field.id == IDC_YEAR ? "%04d" : "%02d", value));
    }
}

void DateTimeFields::Enable(bool enabled) const {
    for (const int id : {IDC_TIME_LABEL, IDC_DATE_LABEL}) dialog_.Item(id).Enable(enabled);
    for (const Field& field : kFields) {
        for (const int id : {field.id, field.spin}) dialog_.Item(id).Enable(enabled);
    }
}

}  // namespace qarv::graph
