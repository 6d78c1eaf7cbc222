// The conversions from some units to others. The user can add to them, but not change those that come with Graph.
#pragma once

#include "common/formats/units.h"
#include "win/dialog.h"

namespace qarv::graph {

class CAddEditConversions : public win::Dialog {
public:
    CAddEditConversions(UnitConversions& conversions, std::string baseUnits);

private:
    void OnCreate() override;

    void FillList();
    void EnableButtons() const;
    [[nodiscard]] std::optional<UnitConversions::Entry> SelectedUsersEntry() const;
    void Modify(std::string target, Conversion conversion);
    void EditSelected();
    void DeleteSelected();

    UnitConversions& conversions_;
    std::string base_;
    std::vector<UnitConversions::Entry> entries_;
    win::OwnedImageList marks_;
};

}  // namespace qarv::graph
