// What windows, dialogs and subclassed controls share: handlers for their messages.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::win {

struct Message {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // The structure that lParam points to.
    template <typename T>
    [[nodiscard]] T& Data() const {
        return *reinterpret_cast<T*>(lParam);
    }

    // The position of a mouse message.
    [[nodiscard]] POINT Point() const {
        return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    }
};

// A handler's answer. kUnhandled passes the message on, at last to the system.
using Reply = std::optional<LRESULT>;
inline constexpr Reply kUnhandled = std::nullopt;

// Handlers take the message or nothing, and return a Reply, a number or nothing (which answers 0). The handler added
// last is asked first, so a derived class can overrule its base. A handler may destroy the window and its object.
class MessageTarget : public WindowRef, Pinned {
public:
    using Action = std::function<void()>;

    virtual ~MessageTarget() = default;

    template <typename Handler>
    void On(UINT message, Handler handler) {
        Add(message, [handler](const Message& m) mutable { return Call(handler, m); });
    }

    // Looks at a message and lets it go on.
    template <typename Handler>
    void Observe(UINT message, Handler handler) {
        Add(message, [handler](const Message& m) mutable {
            Call(handler, m);
            return kUnhandled;
        });
    }

    // OnNotify<NMLISTVIEW>(IDC_FILES, LVN_COLUMNCLICK, [this](NMLISTVIEW& click) { ... });
    template <typename Notice = NMHDR, typename Handler>
    void OnNotify(int id, UINT code, Handler handler) {
        Add(WM_NOTIFY, [=](const Message& m) mutable {
            const auto& header = m.Data<NMHDR>();
            const bool wanted = header.code == code && (id == kAnyControl || static_cast<int>(header.idFrom) == id);
            return wanted ? Call(handler, m.Data<Notice>()) : kUnhandled;
        });
    }
    static constexpr int kAnyControl = -1;

    // A button, a menu item or an accelerator.
    void OnClick(int id, Action action);

    // A control's notification in WM_COMMAND, such as CBN_SELCHANGE or EN_KILLFOCUS.
    void OnControl(int id, UINT code, Action action);

    // The user, and not the program, changed the text of an edit box.
    void OnEdit(int id, Action action);

    // F1, or a request for help from a child.
    void OnHelp(Action action);

    void OnTimer(int id, Action action);
    void StartTimer(int id, std::chrono::milliseconds period) const;
    void StopTimer(int id) const;

    // Runs an action on the window's thread, once the messages before it are done; any thread may ask. It is dropped
    // if the window goes first.
    void PostAction(Action action);

protected:
    MessageTarget();

    Reply Dispatch(const Message& message);

private:
    using Route = std::function<Reply(const Message&)>;
    struct Routes;

    template <typename Handler, typename Argument>
    static Reply Call(Handler& handler, Argument& argument) {
        if constexpr (!std::is_invocable_v<Handler&, Argument&>) {
            auto ignoring = [&](Argument&) { return handler(); };
            return Call(ignoring, argument);
        } else if constexpr (std::is_void_v<std::invoke_result_t<Handler&, Argument&>>) {
            handler(argument);
            return 0;
        } else {
            return handler(argument);
        }
    }

    void Add(UINT message, Route route);

    std::shared_ptr<Routes> routes_;
};

}  // namespace qarv::win
