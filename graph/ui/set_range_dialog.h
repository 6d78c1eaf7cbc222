// Options, Set Range: the start, the length and the ends of both axes, typed in.
#pragma once

#include "graph/core/axis_steps.h"
#include "win/dialog.h"

namespace qarv::graph {

class CSetRange : public win::Dialog {
public:
    CSetRange(const GraphRange& range, PerAxis<bool> axisEnabled);

    // After OK. An axis that is not enabled keeps its values.
    [[nodiscard]] const GraphRange& Range() const { return range_; }

private:
    void OnCreate() override;
    void OnOk() override;

    template <typename Integer>
    void BindScrolled(int id, int barId, Integer& number, win::Range<int> range);
    [[nodiscard]] bool IsAtMost(int id, int value, int most);

    GraphRange range_;
    PerAxis<bool> axisEnabled_;
    PerAxis<ValueRange> values_;
    TimeStep length_;
};

}  // namespace qarv::graph
