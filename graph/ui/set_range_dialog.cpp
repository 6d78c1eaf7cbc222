#include "graph/ui/set_range_dialog.h"

#include "graph/core/viewport.h"
#include "graph/res/resource.h"
#include "graph/ui/dialog_parts.h"
#include "win/module.h"
#include "win/res/win_ids.h"

namespace qarv::graph {

CSetRange::CSetRange(const GraphRange& range, PerAxis<bool> axisEnabled)
    : Dialog(IDD_SET_RANGE), range_(range), axisEnabled_(axisEnabled), length_(SpanAsCount(range.time.span)) {
    DateTime& start = range_.time.start;
    BindScrolled(IDC_RANGE_DAY, IDC_RANGE_DAY_BAR, start.day, {1, 31});
    BindScrolled(IDC_RANGE_MONTH, IDC_RANGE_MONTH_BAR, start.month, {1, 12});
    BindScrolled(IDC_RANGE_YEAR, IDC_RANGE_YEAR_BAR, start.year, {1, 9999});  // There is no year 0 to show.
    BindScrolled(IDC_RANGE_HOUR, IDC_RANGE_HOUR_BAR, start.hour, {0, 23});
    BindScrolled(IDC_RANGE_MINUTE, IDC_RANGE_MINUTE_BAR, start.minute, {0, 59});
    BindScrolled(IDC_RANGE_SECOND, IDC_RANGE_SECOND_BAR, start.second, {0, 59});
    BindScrolled(IDC_TIME_COUNT, IDC_TIME_COUNT_BAR, length_.multiple, {1, INT16_MAX});
    BindSelection(IDC_TIME_UNIT, length_.unit);

    for (const Axis axis : kAxes) values_[axis] = axisEnabled[axis] ? range.values[axis] : ValueRange{0, 0};
    Bind(IDC_LEFT_TOP, values_[kLeft].top);
    Bind(IDC_LEFT_BOTTOM, values_[kLeft].bottom);
    Bind(IDC_RIGHT_TOP, values_[kRight].top);
    Bind(IDC_RIGHT_BOTTOM, values_[kRight].bottom);
}

void CSetRange::OnCreate() {
    FillFromStrings(Item(IDC_TIME_UNIT), IDS_TIME_UNIT_FIRST, kTimeUnitCount);
    EnableItems({IDC_LEFT_TOP, IDC_LEFT_BOTTOM, IDC_LEFT_TOP_LABEL, IDC_LEFT_BOTTOM_LABEL}, axisEnabled_[kLeft]);
    EnableItems({IDC_RIGHT_TOP, IDC_RIGHT_BOTTOM, IDC_RIGHT_TOP_LABEL, IDC_RIGHT_BOTTOM_LABEL}, axisEnabled_[kRight]);
}

void CSetRange::OnOk() {
    if (!ReadControls()) return;
    const DateTime& start = range_.time.start;
    if (!IsAtMost(IDC_RANGE_DAY, start.day, NoOfDaysIn(start.month, start.year))) return;
    if (!IsAtMost(IDC_TIME_COUNT, length_.multiple, static_cast<int>(kLongestSpan / LengthOf(length_.unit)))) return;

    range_.time.span = length_.Length();
    for (const Axis axis : kAxes) {
        if (axisEnabled_[axis]) range_.values[axis] = values_[axis];
    }
    Close(IDOK);
}

template <typename Integer>
void CSetRange::BindScrolled(int id, int barId, Integer& number, win::Range<int> range) {
    Bind(id, number, range);
    Observe(WM_VSCROLL, [=, this](const win::Message& message) {
        if (reinterpret_cast<HWND>(message.lParam) != Item(barId)) return;
        if (LOWORD(message.wParam) == SB_LINEUP) StepNumber(Item(id), +1, range);
        if (LOWORD(message.wParam) == SB_LINEDOWN) StepNumber(Item(id), -1, range);
    });
}

bool CSetRange::IsAtMost(int id, int value, int most) {
    if (value > most) Refuse(id, win::FormatText(IDS_ENTER_INTEGER_BETWEEN, 1, most));
    return value <= most;
}

}  // namespace qarv::graph
