// The data file requester: a list of the data folder's files to choose from.
#pragma once

#include "datafiles/core/requester_list.h"
#include "win/dialog.h"

namespace qarv::datafiles {

class RequesterDialog final : public win::Dialog {
public:
    RequesterDialog(RequesterList& list, std::string title);

    // Without its folder.
    [[nodiscard]] const std::string& ChosenName() const { return chosenName_; }

private:
    void OnCreate() override;
    void OnOk() override;
    void OnSort(SortKey key);
    void OnToggle(SiteKind kind);

    void ShowList();

    RequesterList& list_;
    std::string title_;
    std::vector<RequesterLine> lines_;
    std::string chosenName_;
};

}  // namespace qarv::datafiles
