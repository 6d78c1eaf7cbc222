// The base of every dialog. A derived class binds its controls and adds its handlers in its constructor.
#pragma once

#include "win/data_exchange.h"
#include "win/message_target.h"

namespace qarv::win {

class Dialog : public MessageTarget, protected DataExchange {
public:
    explicit Dialog(int templateId);
    ~Dialog() override;

    // What the dialog was closed with, such as IDOK; -1 when it could not be shown.
    int RunModal(HWND owner);

    // A modeless or child dialog. It is shown at once only if its template says so.
    [[nodiscard]] bool Create(HWND parent);

    void Close(int result);

protected:
    // The controls exist, the dialog is centred, and the bound values are shown next: the place to fill lists.
    virtual void OnCreate() {}

    // The bound values are shown; the user sees the dialog next.
    virtual void OnInit() {}

    virtual void OnOk();
    virtual void OnCancel() { Close(IDCANCEL); }

    void WriteControls() const { ShowValues(Handle()); }

    // False when an entry was refused.
    [[nodiscard]] bool ReadControls();

    // Says what is wrong with an entry and puts the user back in its control.
    void Refuse(int id, const std::string& reason);

    void FocusItem(int id);

    // Disabling the control that has the focus moves the focus on, so that the keyboard keeps working.
    void EnableItems(std::initializer_list<int> ids, bool enabled) const;
    void ShowItems(std::initializer_list<int> ids, bool shown) const;

    // For dialogs that the system creates (property pages, hooks): their procedure attaches the object on
    // WM_INITDIALOG and then passes every message to Procedure.
    [[nodiscard]] int TemplateId() const { return templateId_; }
    void Attach(HWND handle);
    static INT_PTR CALLBACK Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR CALLBACK OwnProcedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam);
    bool Initialise();
    void Detach();

    int templateId_;
    bool modal_ = false;
    bool focusChosen_ = false;
};

}  // namespace qarv::win
