// Line, Summarise: the total, maximum, minimum and mean of a row between two times.
#pragma once

#include "graph/core/graph_doc.h"
#include "win/dialog.h"

namespace qarv::graph {

class CPulseTotalisation : public win::Dialog {
public:
    CPulseTotalisation(const Host& host, ListRow row, const TimeRange& shown);

private:
    void OnInit() override;
    void ShowPeriod() const;
    void ShowFigures() const;

    const Host& host_;
    ListRow row_;
    DateTime start_;
    DateTime end_;
};

}  // namespace qarv::graph
