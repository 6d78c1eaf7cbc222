#include "sumeditor/ui/item_dialogs.h"

#include "common/suite/chooser_client.h"
#include "sumeditor/core/sum_document.h"
#include "sumeditor/res/ids.h"

namespace qarv::sumeditor {
namespace {

// In the order of kOperators.
std::vector<int> OperatorButtons() {
    return {IDC_PLUS, IDC_MINUS, IDC_MULTIPLY, IDC_DIVIDE};
}

}  // namespace

OperandDialog::OperandDialog(int templateId, Workspace& workspace, const Operand& operand, bool allowsConstant)
    : Dialog(templateId), workspace_(workspace), allowsConstant_(allowsConstant), isConstant_(operand.isConstant) {
    (isConstant_ ? constant_ : path_) = operand.text;
    BindRadios({IDC_IS_FILE, IDC_IS_CONSTANT}, isConstant_);
    Bind(IDC_PATH, path_);
    Bind(IDC_CONSTANT, constant_);
    OnClick(IDC_IS_FILE, [this] { EnableFields(); });
    OnClick(IDC_IS_CONSTANT, [this] { EnableFields(); });
    OnClick(IDC_BROWSE, [this] { Browse(); });
}

Operand OperandDialog::Chosen() const {
    return {isConstant_, isConstant_ ? constant_ : path_};
}

void OperandDialog::OnInit() {
    EnableItems({IDC_IS_CONSTANT}, allowsConstant_);
    EnableFields();
}

void OperandDialog::OnOk() {
    if (!ReadControls()) return;
    const auto refuse = [this](int id, int reason) {
        Tell(*this, reason);
        FocusItem(id);
    };
    // A path with a quote in it would end early in the sum's line.
    if (isConstant_) {
        const auto text = ConstantText(constant_);
        if (!text) return refuse(IDC_CONSTANT, IDS_BAD_CONSTANT);
        constant_ = *text;
    } else if (path_.empty() || path_.find('"') != path_.npos || !LookUp(workspace_.library, path_, kOperandCaption)) {
        return refuse(IDC_PATH, IDS_BAD_FILE);
    }
    Close(IDOK);
}

void OperandDialog::EnableFields() {
    if (!ReadControls()) return;
    EnableItems({IDC_PATH, IDC_BROWSE}, !isConstant_);
    EnableItems({IDC_CONSTANT}, isConstant_);
}

// The chooser belongs to the main window, as all of the editor's choices of a file do. This dialog waits under it: the
// call lets messages through while the user chooses.
void OperandDialog::Browse() {
    EnableWindow(*this, FALSE);
    const auto paths = suite::SelectDataFiles(
        {.owner = GetWindow(*this, GW_OWNER), .folder = workspace_.dataFolder, .file = Item(IDC_PATH).Text()});
    EnableWindow(*this, TRUE);
    SetActiveWindow(*this);
    if (!paths || paths->empty()) return;
    Item(IDC_PATH).SetText(paths->front());
    workspace_.dataFolder = FolderOf(paths->front());
}

CEditItemDlg::CEditItemDlg(Workspace& workspace, const Operand& operand, bool allowsConstant)
    : OperandDialog(IDD_EDIT_ITEM, workspace, operand, allowsConstant) {}

CInsertItemDlg::CInsertItemDlg(Workspace& workspace) : OperandDialog(IDD_INSERT_ITEM, workspace, {}, true) {
    BindRadios(OperatorButtons(), operation_);
}

CEditOperationDlg::CEditOperationDlg(char operation)
    : Dialog(IDD_EDIT_OPERATION), operation_(kOperators.find(operation)) {
    BindRadios(OperatorButtons(), operation_);
}

}  // namespace qarv::sumeditor
