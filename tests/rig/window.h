// Works another program's window as a user would.
//
// Actions are posted, since any of them may open a modal dialog, and return once the program has taken them up. What
// the program then does may take longer: wait for the result. An action on a control that is absent or disabled waits
// for it, and fails the test if it stays so.
#pragma once

#include <optional>

#include "win/window_ref.h"

namespace qarv::rig {

// Texts are compared without the & of their access key.
class Window : public win::WindowRef {
public:
    Window(HWND handle = nullptr) : WindowRef(handle) {}

    // A control at any depth, by its id or its text. One that is shown goes before one on a hidden page.
    [[nodiscard]] Window Item(int id) const;
    [[nodiscard]] Window Item(const std::string& text) const;
    [[nodiscard]] Window ItemOfClass(const std::string& className) const;
    // The same without waiting: none while the control is away, for conditions on windows that come and go.
    [[nodiscard]] Window FindItem(int id) const;
    [[nodiscard]] Window FindItemOfClass(const std::string& className) const;
    [[nodiscard]] std::vector<Window> Descendants() const;

    [[nodiscard]] std::string Text() const;

    // A message that the window's thread must answer. A thread that answers nothing for 30 s fails the test, naming
    // the message, where the program would otherwise hold the test until it is killed.
    LRESULT Send(UINT message, win::Param wParam = 0, win::Param lParam = 0) const;

    // Whether a control that is shown has this in its text.
    [[nodiscard]] bool Shows(std::string_view part) const;

    // Buttons
    void Click() const;
    void Click(int id) const { Item(id).Click(); }
    void Click(const std::string& text) const { Item(text).Click(); }
    // For a button whose program then waits on another one, such as the chooser: while it waits in that call it takes
    // up no posted message, so nothing can show that the click arrived.
    void ClickWithoutWaiting() const;
    [[nodiscard]] bool IsChecked() const;
    void SetChecked(bool checked) const;

    // Edit boxes: goes into the box and types over its text. Leave goes out of it again.
    void Type(const std::string& text) const;
    void Leave() const;

    // Combo boxes, list boxes and tab controls
    [[nodiscard]] std::vector<std::string> Entries() const;
    [[nodiscard]] int SelectedIndex() const;  // The first selected row of a list view; -1 for none.
    void Select(int index) const;
    void Select(const std::string& entry) const;

    // List views
    [[nodiscard]] std::vector<std::vector<std::string>> Rows() const;
    [[nodiscard]] std::vector<std::string> Headings() const;
    void SelectRow(int row, bool addToSelection = false) const;
    [[nodiscard]] POINT CellCenter(int row, int column = 0) const;

    // Tree views. A path is the texts from the root down; an empty one stands for the root.
    [[nodiscard]] std::vector<std::string> TreeChildren(const std::vector<std::string>& path = {}) const;
    void SelectInTree(const std::vector<std::string>& path) const;

    // Menus: ChooseMenu({"File", "Open..."}). The accelerator after the tab is left out. The menus on the way are told
    // that they open, so the states are those that a user would see.
    void ChooseMenu(const std::vector<std::string>& path) const;
    [[nodiscard]] bool IsMenuEnabled(const std::vector<std::string>& path) const;
    [[nodiscard]] bool IsMenuChecked(const std::vector<std::string>& path) const;
    [[nodiscard]] bool IsSystemCommandEnabled(UINT command) const;  // SC_CLOSE, ... of the window's system menu
    [[nodiscard]] std::vector<std::string> MenuEntries(const std::vector<std::string>& path = {}) const;
    void ChooseCommand(int id) const;

    // Keys and mouse buttons, posted to this window. Points are in its client area.
    void Press(UINT virtualKey) const;
    // A key from the keyboard, to this window brought to the front: the system makes F1 a help request only so. A key
    // held meanwhile, such as VK_MENU (Alt) or VK_SHIFT, goes down before it and up after it.
    void PressOnKeyboard(UINT virtualKey, UINT heldKey = 0) const;
    // The control of this window's thread that has the keyboard focus, or none.
    [[nodiscard]] Window FocusedItem() const;
    void ClickAt(POINT point) const;
    void DoubleClickAt(POINT point) const;

    // The close button of the caption.
    void Close() const;
    void WaitUntilGone() const;

    // Returns when the window's thread has taken up all that was posted to it.
    void Settle() const;

    // Saves the window and its frame as build/win64/screenshots/<name>.png, and returns that path.
    std::string Screenshot(const std::string& name) const;

private:
    [[nodiscard]] bool IsOfClass(std::string_view name) const;
    void WaitUntilEnabled() const;
    void NotifyParent(UINT code) const;
};

[[nodiscard]] std::string WithoutAccessKey(std::string_view text);

}  // namespace qarv::rig
