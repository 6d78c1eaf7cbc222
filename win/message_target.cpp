#include "win/message_target.h"

#include <deque>
#include <forward_list>
#include <mutex>

namespace qarv::win {
namespace {

constexpr UINT kFromAccelerator = 1;

UINT ActionMessage() {
    static const UINT message = RegisterWindowMessageA("qarv::win::PostAction");
    return message;
}

}  // namespace

struct MessageTarget::Routes {
    // Adding to these containers disturbs no dispatch that is under way.
    std::map<UINT, std::forward_list<Route>> byMessage;

    std::mutex mutex;
    std::deque<Action> posted;

    void RunNextPosted() {
        std::unique_lock lock(mutex);
        if (posted.empty()) return;
        const Action action = std::move(posted.front());
        posted.pop_front();
        lock.unlock();
        action();
    }
};

MessageTarget::MessageTarget() : routes_(std::make_shared<Routes>()) {
    On(ActionMessage(), [routes = routes_.get()] { routes->RunNextPosted(); });
}

void MessageTarget::OnClick(int id, Action action) {
    Add(WM_COMMAND, [id, action = std::move(action)](const Message& m) {
        const bool clicked = HIWORD(m.wParam) == BN_CLICKED || (HIWORD(m.wParam) == kFromAccelerator && m.lParam == 0);
        return clicked && LOWORD(m.wParam) == id ? Call(action, m) : kUnhandled;
    });
}

void MessageTarget::OnControl(int id, UINT code, Action action) {
    Add(WM_COMMAND, [id, code, action = std::move(action)](const Message& m) {
        return LOWORD(m.wParam) == id && HIWORD(m.wParam) == code && m.lParam != 0 ? Call(action, m) : kUnhandled;
    });
}

void MessageTarget::OnEdit(int id, Action action) {
    OnControl(id, EN_CHANGE, [this, id, action = std::move(action)] {
        if (Item(id).Send(EM_GETMODIFY) != 0) action();
    });
}

void MessageTarget::OnHelp(Action action) {
    On(WM_HELP, [action = std::move(action)] {
        action();
        return TRUE;
    });
}

void MessageTarget::OnTimer(int id, Action action) {
    Add(WM_TIMER, [id, action = std::move(action)](const Message& m) {
        return m.wParam == static_cast<WPARAM>(id) ? Call(action, m) : kUnhandled;
    });
}

void MessageTarget::StartTimer(int id, std::chrono::milliseconds period) const {
    SetTimer(handle_, id, static_cast<UINT>(period.count()), nullptr);
}

void MessageTarget::StopTimer(int id) const {
    KillTimer(handle_, id);
}

void MessageTarget::PostAction(Action action) {
    const std::scoped_lock lock(routes_->mutex);
    routes_->posted.push_back(std::move(action));
    if (!Post(ActionMessage())) routes_->posted.pop_back();
}

Reply MessageTarget::Dispatch(const Message& message) {
    const auto found = routes_->byMessage.find(message.id);
    if (found == routes_->byMessage.end()) return kUnhandled;

    const std::shared_ptr<Routes> keptAlive = routes_;
    for (const Route& route : found->second) {
        if (const Reply reply = route(message)) return reply;
    }
    return kUnhandled;
}

void MessageTarget::Add(UINT message, Route route) {
    routes_->byMessage[message].push_front(std::move(route));
}

}  // namespace qarv::win
