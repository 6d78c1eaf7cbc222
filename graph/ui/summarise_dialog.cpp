#include "graph/ui/summarise_dialog.h"

#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "graph/ui/dialog_parts.h"
#include "win/gdi.h"
#include "win/module.h"

namespace qarv::graph {

CPulseTotalisation::CPulseTotalisation(const Host& host, ListRow row, const TimeRange& shown)
    : Dialog(IDD_SUMMARISE),
      host_(host),
      row_(std::move(row)),
      start_(SnapToSample(*row_.line, shown.start)),
      end_(SnapToSample(*row_.line, shown.End())) {
    OnSpin(*this, IDC_PERIOD_START_SPIN, [this](int steps) {
        start_ = std::min(TimeFrom(start_, SummariseStep(*row_.line) * steps), end_);
        ShowPeriod();
    });
    OnSpin(*this, IDC_PERIOD_END_SPIN, [this](int steps) {
        end_ = std::max(TimeFrom(end_, SummariseStep(*row_.line) * steps), start_);
        ShowPeriod();
    });
    OnClick(IDC_SUMMARISE, [this] { ShowFigures(); });
}

void CPulseTotalisation::OnInit() {
    const datafiles::DataInfo& info = row_.line->Info();
    Item(IDC_SITE).SetText(info.header.site);
    Item(IDC_CHANNEL).SetText(win::FormatText(IDS_CHANNEL_OF, info.channel, info.header.measurand));
    ShowPeriod();
    FocusItem(IDC_SUMMARISE);
}

void CPulseTotalisation::ShowPeriod() const {
    Item(IDC_PERIOD_START).SetText(DateAndTimeText(host_, start_));
    Item(IDC_PERIOD_END).SetText(DateAndTimeText(host_, end_));
}

void CPulseTotalisation::ShowFigures() const {
    const win::WaitCursor waiting;
    const SummariseTexts texts = Summarise(host_, row_, {start_, end_ - start_});
    Item(IDC_RESULT_TOTAL).SetText(texts.total);
    Item(IDC_RESULT_MAXIMUM).SetText(texts.maximum);
    Item(IDC_RESULT_MINIMUM).SetText(texts.minimum);
    Item(IDC_RESULT_MEAN).SetText(texts.mean);
}

}  // namespace qarv::graph
