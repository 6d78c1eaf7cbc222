// The editor's main window: the expression, the fields of the sum's header, and the menu.
#pragma once

#include "common/suite/programs.h"
#include "sumeditor/core/sum_document.h"
#include "sumeditor/ui/expression_view.h"
#include "sumeditor/ui/workspace.h"
#include "win/commands.h"
#include "win/dialog.h"

namespace qarv::sumeditor {

class CSumEditDlg : public win::Dialog {
public:
    explicit CSumEditDlg(Workspace& workspace);

private:
    void OnInit() override;
    void OnOk() override { Exit(); }

    void AddMenuCommands();
    void AddItemCommand(int id, bool Part::*allowed, bool (CSumEditDlg::*change)(const Part&));

    void AskHowToStart();
    void New();
    void Open();
    void Load(SumHeader header, std::string_view definition, std::string path);
    bool Save();
    bool SaveAs();
    bool WriteTo(const std::string& path);
    void ShowIn(suite::Program viewer);
    void Exit();

    // Each tells whether the expression changed.
    bool EditItem(const Part& part);
    bool InsertItem(const Part& part);
    bool RemoveItem(const Part& part);
    void RefreshRange();

    [[nodiscard]] bool ReadHeader();
    [[nodiscard]] std::string DescribeOperand(const Operand& operand) const;
    void EnableControls();
    void ShowTitle() const;

    Workspace& workspace_;
    std::string sumFolder_;
    std::string path_;  // Empty until the sum has a file of its own.
    SumHeader header_;
    std::optional<Expression> expression_;
    CCalcRichEditCtrl view_;
    win::CommandTable commands_;
};

}  // namespace qarv::sumeditor
