#include "win/printing.h"

#include <utility>

#include "win/guard.h"
#include "win/message_loop.h"

namespace qarv::win {
namespace {

// The system's abort procedure takes no argument of ours.
thread_local const PrintJob* runningJob = nullptr;

template <typename Block>
class Locked : Pinned {
public:
    explicit Locked(const OwnedGlobal& block) : block_(block.get()), data_(static_cast<Block*>(GlobalLock(block_))) {}
    ~Locked() { GlobalUnlock(block_); }

    [[nodiscard]] Block* Get() const { return data_; }

private:
    HGLOBAL block_;
    Block* data_;
};

}  // namespace

void PrinterSetup::RunSetupDialog(HWND owner) {
    TakeDefaults();
    PRINTDLGA request{.hwndOwner = owner, .Flags = PD_PRINTSETUP};
    Ask(request);
}

std::optional<PrinterChoice> PrinterSetup::RunPrintDialog(HWND owner, int pageCount) {
    TakeDefaults();
    const auto last = static_cast<WORD>(pageCount);
    PRINTDLGA request{.hwndOwner = owner,
                      .Flags = PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE,
                      .nFromPage = 1,
                      .nToPage = last,
                      .nMinPage = 1,
                      .nMaxPage = last,
                      .nCopies = 1};
    if (!Ask(request)) return std::nullopt;
    // Made from the chosen printer and its settings, but without the dialog's port, so that a printer whose port is a
    // file asks for the file's name when the job starts.
    OwnedDc dc = CreateDc();
    if (!dc) return std::nullopt;
    return PrinterChoice{std::move(dc), (request.Flags & PD_PRINTTOFILE) != 0};
}

OwnedDc PrinterSetup::CreateDc() {
    TakeDefaults();
    if (!mode_ || !names_) return nullptr;
    const Locked<DEVMODEA> mode(mode_);
    const Locked<DEVNAMES> names(names_);
    const char* device = reinterpret_cast<const char*>(names.Get()) + names.Get()->wDeviceOffset;
    return OwnedDc(CreateDCA(nullptr, device, nullptr, mode.Get()));
}

void PrinterSetup::TakeDefaults() {
    if (mode_ || names_) return;
    PRINTDLGA request{.Flags = PD_RETURNDEFAULT | PD_NOWARNING};
    if (!Ask(request) || !mode_) return;
    const Locked<DEVMODEA> mode(mode_);
    mode.Get()->dmFields |= DM_ORIENTATION;
    mode.Get()->dmOrientation = orientation_;
}

// The dialog may replace either block.
bool PrinterSetup::Ask(PRINTDLGA& request) {
    request.lStructSize = sizeof request;
    request.hDevMode = mode_.release();
    request.hDevNames = names_.release();
    const bool confirmed = PrintDlgA(&request) != FALSE;
    mode_.reset(request.hDevMode);
    names_.reset(request.hDevNames);
    return confirmed;
}

PrintJob::PrintJob(HWND owner, HDC printer, const PrintJobOptions& options)
    : owner_(owner), printer_(printer), cancelBox_(options.cancelBox) {
    cancelBox_.On(WM_COMMAND, [this] { cancelled_ = true; });
    if (cancelBox_.Create(owner)) {
        cancelBox_.Item(IDC_PRINTING_NAME).SetText(options.name);
        if (options.closeGreyed) EnableMenuItem(GetSystemMenu(cancelBox_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        cancelBox_.Show();
    }
    owner_.Enable(false);
    runningJob = this;
    SetAbortProc(printer_, ShouldGoOn);

    const DOCINFOA document{sizeof document, options.name.c_str(), options.toFile ? "FILE:" : nullptr};
    open_ = StartDocA(printer_, &document) > 0;
    if (!open_ && GetLastError() == ERROR_CANCELLED) cancelled_ = true;  // At the question for a file name.
}

PrintJob::~PrintJob() {
    if (open_) AbortDoc(printer_);
    runningJob = nullptr;
    owner_.Enable();
}

bool PrintJob::PrintPage(const std::function<void()>& draw) {
    if (open_ && ShouldGoOn(printer_, 0) && StartPage(printer_) > 0) {
        draw();
        if (EndPage(printer_) > 0) return true;
    }
    if (std::exchange(open_, false)) AbortDoc(printer_);
    return false;
}

bool PrintJob::Finish() {
    return ShouldGoOn(printer_, 0) && std::exchange(open_, false) && EndDoc(printer_) > 0;
}

BOOL PrintJob::ShouldGoOn(HDC, int) {
    return Guarded(false, [] { return RunWaitingMessages() && runningJob != nullptr && !runningJob->cancelled_; });
}

}  // namespace qarv::win
