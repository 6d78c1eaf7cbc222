// The bar at the foot of a main window. Its first part explains the command that the user points at.
#pragma once

#include "win/controls.h"
#include "win/message_target.h"

namespace qarv::win {

// The string with a command's id is "prompt\ntip".
[[nodiscard]] std::string CommandPrompt(int id);
[[nodiscard]] std::string CommandTip(int id);

class StatusBar : public Control, Pinned {
public:
    // Follows the frame's menus and toolbars from now on. The idle text shows while there is nothing to explain.
    [[nodiscard]] bool Create(MessageTarget& frame, int id, std::string idleText);

    // Further parts at the right, of these widths.
    void SetExtraParts(std::vector<int> widths) { extraParts_ = std::move(widths); }

    void SetPartText(int part, const std::string& text) const { Send(SB_SETTEXTA, part, text.c_str()); }
    void ShowIdleText() const { SetPartText(0, idleText_); }

    [[nodiscard]] bool IsShown() const { return (Style() & WS_VISIBLE) != 0; }

    // Takes its place at the bottom of the frame's client area, and returns what is left of it.
    [[nodiscard]] RECT Arrange(RECT client) const;

private:
    std::string idleText_;
    std::vector<int> extraParts_;
};

}  // namespace qarv::win
