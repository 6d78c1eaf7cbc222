// The menus of rig::Window.
#include <algorithm>

#include "common/base/text.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/wait.h"
#include "tests/rig/window.h"

namespace qarv::rig {
namespace {

class Menu {
public:
    // Opens the submenus along the path.
    Menu(const Window& window, std::span<const std::string> path)
        : process_(window), handle_(HandleToLong(GetMenu(window))) {
        window.Send(WM_INITMENU, handle_);
        for (const std::string& text : path) {
            const int position = PositionOf(text);
            handle_ = static_cast<LONG>(Ask("GetSubMenu", position));
            window.Send(WM_INITMENUPOPUP, handle_, position);
        }
    }

    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> entries(std::max(static_cast<int>(Ask("GetMenuItemCount", 0)), 0));
        for (int position = 0; position < std::ssize(entries); ++position) {
            const DWORD length = process_.Call(
                "GetMenuStringA", {handle_, position, process_.TextAddress(), RemoteMemory::kTextSize, MF_BYPOSITION});
            if (length > 0) entries[position] = WithoutAccessKey(Split(process_.Text(), "\t").front());
        }
        return entries;
    }

    [[nodiscard]] int IdOf(const std::string& text) const {
        return static_cast<int>(Ask("GetMenuItemID", PositionOf(text)));
    }
    [[nodiscard]] DWORD StateOf(const std::string& text) const { return Ask("GetMenuState", PositionOf(text)); }

private:
    [[nodiscard]] DWORD Ask(const char* function, int position) const {
        return process_.Call(function, {handle_, position, MF_BYPOSITION, 0, 0});
    }

    [[nodiscard]] int PositionOf(const std::string& text) const {
        const std::vector<std::string> entries = Entries();
        const auto found = std::ranges::find(entries, text);
        if (found == entries.end()) Fail(fmt::format("\"{}\" is not in the menu: {}", text, Join(entries, ", ")));
        return static_cast<int>(found - entries.begin());
    }

    RemoteMemory process_;
    LONG handle_;
};

Menu MenuHolding(const Window& window, const std::vector<std::string>& path) {
    return {window, std::span(path).first(path.size() - 1)};
}

}  // namespace

void Window::ChooseMenu(const std::vector<std::string>& path) const {
    WaitUntilEnabled();
    WaitUntil(fmt::format("\"{}\" to be enabled", path.back()), [&] { return IsMenuEnabled(path); });
    ChooseCommand(MenuHolding(*this, path).IdOf(path.back()));
}

bool Window::IsMenuEnabled(const std::vector<std::string>& path) const {
    return (MenuHolding(*this, path).StateOf(path.back()) & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool Window::IsMenuChecked(const std::vector<std::string>& path) const {
    return (MenuHolding(*this, path).StateOf(path.back()) & MF_CHECKED) != 0;
}

bool Window::IsSystemCommandEnabled(UINT command) const {
    const RemoteMemory process(*this);
    const DWORD menu = process.Call("GetSystemMenu", {Handle(), FALSE, 0, 0, 0});
    const DWORD state = process.Call("GetMenuState", {static_cast<LONG>(menu), command, MF_BYCOMMAND, 0, 0});
    if (state == static_cast<DWORD>(-1)) Fail(fmt::format("The system menu holds no command {}.", command));
    return (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

std::vector<std::string> Window::MenuEntries(const std::vector<std::string>& path) const {
    return Menu(*this, path).Entries();
}

}  // namespace qarv::rig
