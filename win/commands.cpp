#include "win/commands.h"

#include "win/module.h"

namespace qarv::win {
namespace {

const CommandTable::Command* Find(const CommandChain& chain, int id) {
    for (const CommandTable* table : chain) {
        if (const auto* command = table->Find(id)) return command;
    }
    return nullptr;
}

// Controls other than buttons and toolbars send their notifications with codes above these.
bool IsCommand(const Message& message) {
    return HIWORD(message.wParam) <= (message.lParam == 0 ? 1 : 0);
}

}  // namespace

void CommandTable::Add(int id, std::function<void()> action, std::function<CommandState()> state) {
    commands_[id] = {std::move(action), std::move(state)};
}

const CommandTable::Command* CommandTable::Find(int id) const {
    const auto found = commands_.find(id);
    return found == commands_.end() ? nullptr : &found->second;
}

CommandState StateOf(const CommandChain& chain, int id) {
    const auto* command = Find(chain, id);
    if (command == nullptr) return {.enabled = false};
    return command->state ? command->state() : CommandState{};
}

bool Execute(const CommandChain& chain, int id) {
    const auto* command = Find(chain, id);
    if (command == nullptr) return false;
    const auto action = command->action;  // It may destroy its table.
    if (StateOf(chain, id).enabled) action();
    return true;
}

void UpdateMenu(const CommandChain& chain, HMENU menu) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const int id = static_cast<int>(GetMenuItemID(menu, position));
        if (id <= 0) continue;  // A separator or a submenu.

        CommandState state = StateOf(chain, id);
        EnableMenuItem(menu, position, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, position, MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        if (state.text) {
            const MENUITEMINFOA item{.cbSize = sizeof item, .fMask = MIIM_STRING, .dwTypeData = state.text->data()};
            SetMenuItemInfoA(menu, position, TRUE, &item);
        }
    }
}

void RouteCommands(MessageTarget& window, const std::function<CommandChain()>& chain) {
    window.On(WM_COMMAND, [chain](const Message& message) {
        return IsCommand(message) && Execute(chain(), LOWORD(message.wParam)) ? Reply(0) : kUnhandled;
    });
    window.Observe(WM_INITMENUPOPUP, [chain](const Message& message) {
        const bool isSystemMenu = HIWORD(message.lParam) != 0;
        if (!isSystemMenu) UpdateMenu(chain(), reinterpret_cast<HMENU>(message.wParam));
    });
}

void ShowContextMenu(HWND owner, int menuId, POINT onScreen) {
    const OwnedMenu menu = LoadMenuResource(menuId);
    TrackPopupMenu(GetSubMenu(menu.get(), 0), TPM_RIGHTBUTTON, onScreen.x, onScreen.y, 0, owner, nullptr);
}

}  // namespace qarv::win
