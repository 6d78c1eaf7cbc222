// Asks for a logger's data and shows how the download goes. It closes with IDOK when that is done; there is no
// time-out.
#pragma once

#include "datafiles/ui/site_messages.h"
#include "win/dialog.h"

namespace qarv::datafiles {

class DownloadDialog final : public win::Dialog {
public:
    DownloadDialog(std::uint16_t loggerId, std::string caption);

private:
    void OnInit() override;
    void OnOk() override {}
    void OnCancel() override;
    void OnFailed();

    void Request(SiteRequest request) const;
    void ShowState(int textId) const;

    std::uint16_t loggerId_;
    std::string caption_;
    bool hasFailed_ = false;
};

}  // namespace qarv::datafiles
