// The dialogs that ask for an operand, an operator or both.
#pragma once

#include "sumeditor/core/expression.h"
#include "sumeditor/ui/workspace.h"
#include "win/dialog.h"

namespace qarv::sumeditor {

class OperandDialog : public win::Dialog {
public:
    [[nodiscard]] Operand Chosen() const;

protected:
    OperandDialog(int templateId, Workspace& workspace, const Operand& operand, bool allowsConstant);

private:
    void OnInit() override;
    void OnOk() override;
    void EnableFields();
    void Browse();

    Workspace& workspace_;
    bool allowsConstant_;
    bool isConstant_;
    std::string path_;
    std::string constant_;
};

class CEditItemDlg : public OperandDialog {
public:
    CEditItemDlg(Workspace& workspace, const Operand& operand, bool allowsConstant);
};

class CInsertItemDlg : public OperandDialog {
public:
    explicit CInsertItemDlg(Workspace& workspace);

    [[nodiscard]] char Operation() const { return kOperators[operation_]; }

private:
    std::size_t operation_ = 0;
};

class CEditOperationDlg : public win::Dialog {
public:
    explicit CEditOperationDlg(char operation);

    [[nodiscard]] char Operation() const { return kOperators[operation_]; }

private:
    std::size_t operation_;
};

}  // namespace qarv::sumeditor
