// The bar itself: its logo, its buttons and its menu.
#pragma once

#include "appbar/ui/app_bar.h"
#include "appbar/ui/launch_button.h"
#include "appbar/ui/splash_window.h"
#include "win/commands.h"

namespace qarv::appbar {

class CQARV32Dlg : public CAppBar {
public:
    // The action runs when the user ends the bar.
    CQARV32Dlg(CSplashWnd& about, Action onExit);

private:
    void OnInit() override;
    void OnEdgeChanged() override { LayOut(); }

    // Enter and Escape must not close the whole suite.
    void OnOk() override {}
    void OnCancel() override {}

    void AddCommands();
    void AddToggle(int id, bool BarState::*option);

    // Returns the highest button number.
    int CreateLaunchButtons();
    void CreateCloseButton();
    void CreateTooltips();

    void LayOut() const;
    void Paint() const;
    void ShowMenu();
    win::Reply LaunchIfClicked(const win::Message& command) const;
    void ShowHelp(std::uint32_t context) const;
    void Exit();

    CSplashWnd& about_;
    Action onExit_;
    win::CommandTable commands_;
    std::vector<CAppBitmapButton> buttons_;
    win::OwnedBitmap closePicture_;
};

}  // namespace qarv::appbar
