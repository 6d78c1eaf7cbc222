// Finding windows on the screen, and answering the system's own dialogs.
#pragma once

#include <functional>

#include "tests/rig/window.h"

namespace qarv::rig {

// Titles may hold the wildcards * and ?. Only windows that are shown count, except for the look-up by class.
[[nodiscard]] Window WindowTitled(std::string_view title);
[[nodiscard]] Window WindowOfClass(std::string_view className);
Window WaitForWindow(std::string_view title);
Window WaitForWindowOfClass(std::string_view className);

// Waits for a message box with this in its text, presses the button, and returns the whole text.
std::string AnswerMessageBox(std::string_view part, int button = IDOK);
Window WaitForMessageBox(std::string_view part);

// Types a path into the system's Open or Save As dialog and accepts it.
void AnswerFileDialog(std::string_view title, const std::string& path);

// Picks a file of the folder that the suite's data file chooser opens on.
void ChooseDataFile(const std::string& name);

// Returns the path of the picture.
std::string SaveScreenshot(const RECT& area, const std::string& name);

// Opens the menus of the window's menu bar one after another from the keyboard, and saves the window with each open
// as <name>-menu-1.png and so on. All are closed again afterwards.
void PhotographMenus(const Window& window, const std::string& name);

// Opens a menu of the window's program, and saves it, with the window when that is shown, as <name>.png; then closes
// the menu. Without a way to open it, the window is asked for its context menu.
void PhotographPopupMenu(const Window& window, const std::string& name, const std::function<void()>& open = {});

// The windows that are shown and their texts, and the path of a screenshot.
[[nodiscard]] std::string DescribeDesktop();

}  // namespace qarv::rig
