// Menu and toolbar commands: what each does and when it is available, routed along a chain of tables.
#pragma once

#include <map>
#include <vector>

#include "win/message_target.h"

namespace qarv::win {

struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::optional<std::string> text;  // Replaces the menu item's.
};

class CommandTable {
public:
    struct Command {
        std::function<void()> action;
        std::function<CommandState()> state;  // Without it the command is always available.
    };

    void Add(int id, std::function<void()> action, std::function<CommandState()> state = nullptr);
    [[nodiscard]] const Command* Find(int id) const;

private:
    std::map<int, Command> commands_;
};

// The first table that has a command decides; a command that none has is disabled.
using CommandChain = std::vector<const CommandTable*>;

[[nodiscard]] CommandState StateOf(const CommandChain& chain, int id);

// Runs the command if it is enabled. False when no table has it.
bool Execute(const CommandChain& chain, int id);

void UpdateMenu(const CommandChain& chain, HMENU menu);

// Has a window execute its commands and update its menus as they open, by the chain that holds at that moment.
void RouteCommands(MessageTarget& window, const std::function<CommandChain()>& chain);

// Shows the first pop-up of a menu resource; the choice goes to the owner as a command.
void ShowContextMenu(HWND owner, int menuId, POINT onScreen);

}  // namespace qarv::win
