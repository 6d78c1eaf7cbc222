// A row or column of flat buttons that send commands. Its owner places it.
#pragma once

#include "win/commands.h"
#include "win/controls.h"

namespace qarv::win {

struct ToolButton {
    int command = 0;  // 0 for a separator.
    std::string label;
};

struct ToolbarOptions {
    int id = 0;
    int bitmap = 0;  // A resource with a picture for each button, side by side.
    int pictureWidth = 16;
    std::optional<SIZE> buttonSize;  // At least, at 96 DPI; none lets the pictures and labels decide.
    std::vector<ToolButton> buttons;
};

class Toolbar : public Control {
public:
    // The frame gets the commands, and gives the tips of CommandTip.
    [[nodiscard]] bool Create(MessageTarget& frame, const ToolbarOptions& options);

    // Call it when the message loop is idle.
    void Update(const CommandChain& chain) const;

    // Only for buttons without labels.
    void SetVertical(bool vertical) const;
    [[nodiscard]] SIZE IdealSize() const;

private:
    [[nodiscard]] std::vector<TBBUTTON> Buttons() const;

    OwnedImageList pictures_;
    OwnedImageList greyPictures_;
};

}  // namespace qarv::win
