// A button of the bar, which starts its program or brings a running copy to the front.
#pragma once

#include "appbar/core/launch_entry.h"
#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::appbar {

class CAppBitmapButton : public win::WindowRef {
public:
    CAppBitmapButton(HWND bar, int number, LaunchEntry entry);

    [[nodiscard]] int Number() const { return number_; }
    [[nodiscard]] const std::string& Tooltip() const { return entry_.tooltip; }

    void Launch() const;

private:
    int number_;
    LaunchEntry entry_;
    win::OwnedIcon icon_;
};

}  // namespace qarv::appbar
