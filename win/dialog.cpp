#include "win/dialog.h"

#include <utility>

#include "win/dialog_template.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::win {
namespace {

constexpr int kNotShown = -1;

Dialog* DialogOf(HWND handle) {
    return reinterpret_cast<Dialog*>(GetWindowLongPtrA(handle, DWLP_USER));
}

// A dialog procedure returns the answer to these; to all others it returns whether it answered.
bool IsAnsweredDirectly(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON;
}

void RegisterControlClasses() {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
}

}  // namespace

Dialog::Dialog(int templateId) : templateId_(templateId) {
    RegisterControlClasses();
    On(WM_INITDIALOG, [this] { return Initialise(); });
    OnClick(IDOK, [this] { OnOk(); });
    OnClick(IDCANCEL, [this] { OnCancel(); });
}

Dialog::~Dialog() {
    if (const HWND handle = handle_) {
        Detach();
        DestroyWindow(handle);
    }
}

int Dialog::RunModal(HWND owner) {
    const DialogTemplate layout(templateId_);
    if (layout.Get() == nullptr) return kNotShown;
    modal_ = true;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    return static_cast<int>(DialogBoxIndirectParamA(ThisModule(), layout.Get(), owner, OwnProcedure, self));
}

bool Dialog::Create(HWND parent) {
    const DialogTemplate layout(templateId_);
    if (layout.Get() == nullptr) return false;
    modal_ = false;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    return CreateDialogIndirectParamA(ThisModule(), layout.Get(), parent, OwnProcedure, self) != nullptr;
}

void Dialog::Close(int result) {
    if (handle_ == nullptr) return;
    if (modal_) {
        EndDialog(handle_, result);
    } else {
        DestroyWindow(handle_);
    }
}

void Dialog::OnOk() {
    if (ReadControls()) Close(IDOK);
}

bool Dialog::ReadControls() {
    const auto complaint = TakeValues(Handle());
    if (complaint) Refuse(complaint->id, complaint->text);
    return !complaint;
}

void Dialog::Refuse(int id, const std::string& reason) {
    ShowWarning(Root(), reason, Root().Text());
    FocusItem(id);
}

void Dialog::FocusItem(int id) {
    focusChosen_ = true;
    Root().Send(WM_NEXTDLGCTL, Item(id).Handle(), TRUE);
    if (GetFocus() != Item(id) && !IsChild(Item(id), GetFocus())) Item(id).Focus();  // The root is no dialog.
}

void Dialog::EnableItems(std::initializer_list<int> ids, bool enabled) const {
    for (const int id : ids) {
        if (!enabled && GetFocus() == Item(id)) Root().Send(WM_NEXTDLGCTL);
        Item(id).Enable(enabled);
    }
}

void Dialog::ShowItems(std::initializer_list<int> ids, bool shown) const {
    for (const int id : ids) Item(id).Show(shown);
}

void Dialog::Attach(HWND handle) {
    handle_ = handle;
    SetWindowLongPtrA(handle, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
}

INT_PTR Dialog::Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) {
    return Guarded(INT_PTR{FALSE}, [&]() -> INT_PTR {
        Dialog* dialog = DialogOf(handle);
        if (dialog == nullptr) return FALSE;
        if (id == WM_NCDESTROY) dialog->Detach();

        const Reply reply = dialog->Dispatch({id, wParam, lParam});
        if (!reply) return FALSE;
        if (IsAnsweredDirectly(id)) return *reply;
        SetWindowLongPtrA(handle, DWLP_MSGRESULT, *reply);
        return TRUE;
    });
}

INT_PTR Dialog::OwnProcedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_INITDIALOG) reinterpret_cast<Dialog*>(lParam)->Attach(handle);
    return Procedure(handle, id, wParam, lParam);
}

// True asks the system to put the focus in the first control.
bool Dialog::Initialise() {
    focusChosen_ = false;
    if ((Style() & WS_CHILD) == 0) CenterOverOwner();
    OnCreate();
    WriteControls();
    OnInit();
    return !focusChosen_;
}

void Dialog::Detach() {
    SetWindowLongPtrA(std::exchange(handle_, nullptr), DWLP_USER, 0);
}

}  // namespace qarv::win
