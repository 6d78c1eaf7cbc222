// Windows of our own classes, and controls whose messages we want to see first.
#pragma once

#include "win/message_target.h"

namespace qarv::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    int icon = 0;                   // A resource of this module.
    LPCSTR iconName = nullptr;      // Or one by its name.
    int background = COLOR_WINDOW;  // A system colour.
    LPCSTR cursor = IDC_ARROW;
    // Whether each window keeps its object in a window word of its own, at offset 0, instead of its user data, which
    // then stays free for others.
    bool objectInWindowWord = false;

    static constexpr int kNoBackground = -1;
};

struct WindowOptions {
    std::string title;
    DWORD style = 0;
    DWORD extendedStyle = 0;
    std::optional<RECT> bounds;  // None lets the system choose.
    HWND parent = nullptr;       // Or the owner.
    int id = 0;                  // Of a child.
    int menu = 0;                // Of a top-level window: a resource of this module.
};

// Creates a window of a class that exists, such as a control. Its parent destroys it.
WindowRef CreateControl(const char* className, const WindowOptions& options);

// Destroys its window when it goes, without running handlers any more.
class Window : public MessageTarget {
public:
    Window() = default;
    ~Window() override;

    // Registers the class if need be.
    [[nodiscard]] bool Create(const WindowClass& windowClass, const WindowOptions& options);
    void Destroy() const;

    // For a class whose windows others create: its procedure makes the object, attaches it and calls Procedure.
    [[nodiscard]] static bool Register(const WindowClass& windowClass, WNDPROC procedure = Procedure);
    static LRESULT CALLBACK Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam);
    void Attach(HWND handle);
    // The object of a window whose procedure is Procedure; null before it is attached.
    [[nodiscard]] static Window* ObjectOf(HWND handle);

protected:
    // What happens to a message that no handler answers.
    virtual LRESULT Default(const Message& message);

private:
    void Detach();
};

// Sees a control's messages before the control does.
class Subclass : public MessageTarget {
public:
    Subclass() = default;
    ~Subclass() override { Detach(); }

    void Attach(HWND control);
    void Detach();

    // Lets the control itself handle a message.
    LRESULT Default(const Message& message) const;

private:
    static LRESULT CALLBACK Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam);

    WNDPROC previous_ = nullptr;
};

}  // namespace qarv::win
