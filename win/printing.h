// Choosing and setting up a printer, and sending it pages behind a box that lets the user cancel.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include "win/dialog.h"
#include "win/res/win_ids.h"

namespace qarv::win {

struct PrinterChoice {
    OwnedDc dc;
    bool toFile = false;
};

// The printer and its settings, for as long as the program runs. It starts as the default printer, which is asked only
// when first needed: one on a network can take long to answer.
class PrinterSetup {
public:
    explicit PrinterSetup(short orientation = DMORIENT_PORTRAIT) : orientation_(orientation) {}

    void RunSetupDialog(HWND owner);

    // None when the user cancels, or there is no printer.
    [[nodiscard]] std::optional<PrinterChoice> RunPrintDialog(HWND owner, int pageCount);

    // Empty when there is no printer.
    [[nodiscard]] OwnedDc CreateDc();

private:
    void TakeDefaults();
    bool Ask(PRINTDLGA& request);

    short orientation_;
    OwnedGlobal mode_;
    OwnedGlobal names_;
};

struct PrintJobOptions {
    std::string name;  // As the printer's queue shows it.
    bool toFile = false;
    int cancelBox = IDD_PRINTING;  // A dialog template, any of whose buttons cancels.
    bool closeGreyed = false;      // The close command of the box's system menu, so that only its button cancels.
};

// The owner is disabled while the job lives. A job that is not finished is withdrawn.
class PrintJob : Pinned {
public:
    PrintJob(HWND owner, HDC printer, const PrintJobOptions& options);
    ~PrintJob();

    // Does nothing and answers false once the job has failed or was cancelled.
    bool PrintPage(const std::function<void()>& draw);

    // False when the job has failed or was cancelled.
    bool Finish();
    [[nodiscard]] bool WasCancelled() const { return cancelled_; }

private:
    static BOOL CALLBACK ShouldGoOn(HDC, int);

    WindowRef owner_;
    HDC printer_;
    Dialog cancelBox_;
    bool cancelled_ = false;
    bool open_ = false;
};

}  // namespace qarv::win
