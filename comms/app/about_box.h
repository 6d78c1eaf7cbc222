// The about box, which a double click on the tray icon opens.
#pragma once

#include "common/suite/about_dialog.h"

namespace qarv::comms {

class AboutBox : public suite::CBrindAboutDlg {
public:
    AboutBox();

    // Brings it to the front if it is open already.
    void Open(HWND owner);

private:
    void OnInit() override;
};

}  // namespace qarv::comms
