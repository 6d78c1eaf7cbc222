// Bands side by side at the top of a frame, each holding one child window, that the user moves by their grippers.
#pragma once

#include "win/controls.h"
#include "win/handles.h"

namespace qarv::win {

class Rebar : public Control {
public:
    // The picture stays behind the bands; 0 for none.
    [[nodiscard]] bool Create(HWND parent, int id, int backgroundBitmap);

    // The window moves into a band of its own at the end, which is never made smaller than the window is now. Its
    // commands and notifications still go where they went.
    void AddBand(HWND child) const;

    // Hides or shows the band that holds the window.
    void ShowBand(HWND child, bool shown) const;

    // Takes the bands' height at the top of the area and returns the rest.
    [[nodiscard]] RECT Arrange(RECT area) const;

private:
    OwnedBitmap background_;
};

}  // namespace qarv::win
