// The dialog in which the user chooses the store's site id for a data file, with the site's name as the database
// knows it.
#pragma once

#include <string>

#include "transfer/ui/site_list.h"
#include "win/dialog.h"

namespace qarv::transfer {

class SelectIdDialog final : public win::Dialog {
public:
    // The id is proposed, and it is the choice after OK.
    SelectIdDialog(SiteList& sites, std::string fileName, std::string siteName, int& id);

protected:
    void OnInit() override;
    void OnOk() override;

private:
    void LookUp();

    SiteList& sites_;
    std::string fileName_;
    std::string siteName_;
    int& id_;
};

}  // namespace qarv::transfer
