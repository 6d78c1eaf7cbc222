// The suite's picture with the about text: a splash at the start, and the about window later.
#pragma once

#include "appbar/ui/picture.h"
#include "win/window.h"

namespace qarv::appbar {

class CSplashWnd : public win::Window {
public:
    CSplashWnd();

    // Neither does anything while the window is there already.
    void ShowSplash();
    void ShowAbout();

private:
    bool Open(const std::string& title, DWORD style, DWORD extendedStyle, DWORD textStyle);

    Picture picture_;
    win::OwnedFont font_;
    std::string aboutText_;
    win::Subclass text_;  // The about window's text, which has the keyboard.
};

}  // namespace qarv::appbar
