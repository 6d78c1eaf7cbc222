// The keyboard of a tab control whose pages are its own children: Tab goes from the tab strip into the page shown,
// and a letter marked with & in a tab's text selects that tab when pressed with Alt, wherever the focus is.
#pragma once

#include "win/window.h"

namespace qarv::win {

// The dialog manager steps into a child only of a window that holds controls (WS_EX_CONTROLPARENT), and never stops
// at such a window itself; so the tab control stays a stop of its own, takes Tab while it has the focus and hands it
// to the first control of its page. From the page's last control the dialog manager goes on by itself, to the
// control after the tab control; Shift+Tab is taken here where the dialog manager would step over the tab control or
// its page, so that it goes back the way Tab came. The dialog manager knows nothing
// of the tabs' letters either: while a TabKeys is attached, the thread's dialog messages pass it first, and a letter
// pressed with Alt that a tab marks selects that tab as a click would, telling the parent.
class TabKeys final : public Subclass {
public:
    TabKeys();
    ~TabKeys() override;

    void Attach(HWND tabs);
};

// The tab whose text marks this letter, or -1.
[[nodiscard]] int TabOfAccessKey(HWND tabs, WPARAM letter);

}  // namespace qarv::win
