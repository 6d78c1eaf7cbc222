// What several of Graph's dialogs have: arrows, lists of names, help, and the six fields of a date and time.
#pragma once

#include "graph/core/environment.h"
#include "win/dialog.h"

namespace qarv::graph {

// The step is positive for the up arrow.
void OnSpin(win::Dialog& dialog, int id, std::function<void(int step)> handler);

// Steps the number in an edit box, unless that would take it further out of the range.
void StepNumber(win::WindowRef edit, int step, win::Range<int> range);

// Fills a combo box with consecutive texts of the string table.
void FillFromStrings(win::WindowRef comboBox, int firstId, int count);

void SetHelpContext(win::Dialog& dialog, std::uint32_t context);

// The controls of DATE_TIME_FIELDS.
class DateTimeFields : win::Pinned {
public:
    DateTimeFields(win::Dialog& dialog, const Host& host, DateTime& time, int lastYear);

    void Show() const;
    void Enable(bool enabled) const;

private:
    win::Dialog& dialog_;
    const Host& host_;
    DateTime& time_;
};

}  // namespace qarv::graph
