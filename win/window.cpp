#include "win/window.h"

#include <utility>

#include "win/guard.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::win {
namespace {

constexpr char kSubclassProperty[] = "qarv::win::Subclass";

// A window's first message comes before its creator learns its handle.
thread_local Window* beingCreated = nullptr;

constexpr int kObjectWordBytes = sizeof(LONG_PTR);

// Only the classes that asked for it have window words.
int ObjectSlot(HWND handle) {
    return GetClassLongPtrA(handle, GCL_CBWNDEXTRA) >= kObjectWordBytes ? 0 : GWLP_USERDATA;
}

Window* WindowOf(HWND handle) {
    return reinterpret_cast<Window*>(GetWindowLongPtrA(handle, ObjectSlot(handle)));
}

WNDPROC ExchangeProcedure(HWND handle, WNDPROC procedure) {
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

}  // namespace

WindowRef CreateControl(const char* className, const WindowOptions& options) {
    const HMENU menuOrId = options.menu != 0 ? LoadMenuResource(options.menu).release()
                                             : reinterpret_cast<HMENU>(static_cast<INT_PTR>(options.id));
    const auto& at = options.bounds;
    const int unset = (options.style & WS_CHILD) != 0 ? 0 : CW_USEDEFAULT;
    return CreateWindowExA(options.extendedStyle, className, options.title.c_str(), options.style,
                           at ? at->left : unset, at ? at->top : unset, at ? Width(*at) : unset,
                           at ? Height(*at) : unset, options.parent, menuOrId, ThisModule(), nullptr);
}

Window::~Window() {
    if (const HWND handle = handle_) {
        Detach();
        DestroyWindow(handle);
    }
}

bool Window::Create(const WindowClass& windowClass, const WindowOptions& options) {
    if (!Register(windowClass)) return false;
    beingCreated = this;
    const bool created = CreateControl(windowClass.name.c_str(), options) != nullptr;
    beingCreated = nullptr;
    return created;
}

void Window::Destroy() const {
    if (handle_ != nullptr) DestroyWindow(handle_);
}

bool Window::Register(const WindowClass& windowClass, WNDPROC procedure) {
    const WNDCLASSEXA details{
        .cbSize = sizeof details,
        .style = windowClass.style,
        .lpfnWndProc = procedure,
        .cbWndExtra = windowClass.objectInWindowWord ? kObjectWordBytes : 0,
        .hInstance = ThisModule(),
        .hIcon = windowClass.iconName != nullptr ? LoadIconA(ThisModule(), windowClass.iconName)
                 : windowClass.icon != 0         ? LoadIconA(ThisModule(), MAKEINTRESOURCEA(windowClass.icon))
                                                 : nullptr,
        .hCursor = LoadCursorA(nullptr, windowClass.cursor),
        .hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.background + 1)),
        .lpszClassName = windowClass.name.c_str(),
    };
    return RegisterClassExA(&details) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT Window::Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) {
    return Guarded(LRESULT{0}, [&] {
        if (WindowOf(handle) == nullptr && beingCreated != nullptr)
            std::exchange(beingCreated, nullptr)->Attach(handle);

        const Message message{id, wParam, lParam};
        if (Window* window = WindowOf(handle)) {
            if (id == WM_NCDESTROY) window->Detach();
            if (const Reply reply = window->Dispatch(message)) return *reply;
        }
        Window* survivor = WindowOf(handle);
        return survivor != nullptr ? survivor->Default(message) : DefWindowProcA(handle, id, wParam, lParam);
    });
}

void Window::Attach(HWND handle) {
    handle_ = handle;
    SetWindowLongPtrA(handle, ObjectSlot(handle), reinterpret_cast<LONG_PTR>(this));
}

Window* Window::ObjectOf(HWND handle) {
    return WindowOf(handle);
}

LRESULT Window::Default(const Message& message) {
    return DefWindowProcA(handle_, message.id, message.wParam, message.lParam);
}

void Window::Detach() {
    const HWND handle = std::exchange(handle_, nullptr);
    SetWindowLongPtrA(handle, ObjectSlot(handle), 0);
}

void Subclass::Attach(HWND control) {
    Detach();
    handle_ = control;
    SetPropA(control, kSubclassProperty, this);
    previous_ = ExchangeProcedure(control, Procedure);
}

void Subclass::Detach() {
    if (handle_ == nullptr) return;
    ExchangeProcedure(handle_, previous_);
    RemovePropA(std::exchange(handle_, nullptr), kSubclassProperty);
}

LRESULT Subclass::Default(const Message& message) const {
    return CallWindowProcA(previous_, handle_, message.id, message.wParam, message.lParam);
}

LRESULT Subclass::Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) {
    return Guarded(LRESULT{0}, [&] {
        auto* subclass = static_cast<Subclass*>(GetPropA(handle, kSubclassProperty));
        const WNDPROC previous = subclass->previous_;
        if (id == WM_NCDESTROY) subclass->Detach();
        if (const Reply reply = subclass->Dispatch({id, wParam, lParam})) return *reply;
        return CallWindowProcA(previous, handle, id, wParam, lParam);
    });
}

}  // namespace qarv::win
