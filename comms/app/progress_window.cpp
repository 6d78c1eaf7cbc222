#include "comms/app/progress_window.h"

#include <fmt/format.h>

#include <utility>

#include "common/suite/help.h"
#include "comms/app/animation.h"
#include "comms/app/search_dialog.h"
#include "comms/jobs/job.h"
#include "comms/jobs/worker.h"
#include "comms/res/jobs_ids.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr int kWorkingClip = 2;
constexpr int kPictureClip = 4;
constexpr int kLongestText = 255;
constexpr int kShortDialogUnits = 105;  // The window without its details.
constexpr int kDetailsHelp = 0x2006B;

std::string Cut(std::string text) {
    if (text.size() > kLongestText) text.resize(kLongestText);
    return text;
}

// "Logger Type": the device name and version of a VSK logger, the identity text of a packet logger.
std::string LoggerType(const ProgressView& view) {
    if (!IsVsk(view.protocol)) return view.idText;
    const std::string digits = (view.idText + "   ").substr(1, 3);
    return fmt::format("{} v {}.{}{}", view.deviceName, digits[0], digits[1], digits[2]);
}

}  // namespace

void ProgressFeed::Tell(const CommsState& state, std::uint32_t code, std::int64_t detail) {
    {
        const std::lock_guard lock(mutex_);
        view_ = ViewOf(state, siteName_);
    }
    if (const HWND window = window_) PostMessageA(window, kNotifyMessage, code, static_cast<LPARAM>(detail));
}

void ProgressFeed::TellWriteError(const CommsState& state, std::string file, int reason) {
    {
        const std::lock_guard lock(mutex_);
        writeErrors_.push_back({{state.currentChannel, std::move(file), {}}, reason});
    }
    Tell(state, kWriteErrorCode, reason);
}

std::vector<std::pair<WriteError, int>> ProgressFeed::TakeWriteErrors() {
    const std::lock_guard lock(mutex_);
    return std::exchange(writeErrors_, {});
}

ProgressView ProgressFeed::View() const {
    const std::lock_guard lock(mutex_);
    return view_;
}

void ProgressFeed::SetSiteName(std::string siteName) {
    const std::lock_guard lock(mutex_);
    siteName_ = std::move(siteName);
    view_.siteName = siteName_;
}

ProgressWindow::ProgressWindow(std::shared_ptr<ProgressFeed> feed, ProgressWindowOptions options)
    : Dialog(IDD_PROGRESS), feed_(std::move(feed)), options_(std::move(options)) {
    On(kNotifyMessage,
       [this](const win::Message& message) { Notified(static_cast<std::uint32_t>(message.wParam), message.lParam); });
    OnClick(IDC_PROGRESS_CANCEL, [this] { Leave(); });
    OnClick(IDC_PROGRESS_DETAILS, [this] { ToggleDetails(); });
    OnHelp([this] { suite::ShowHelp(*this, suite::Program::CommsHandler, kDetailsHelp); });
    On(WM_CLOSE, [this] { Leave(); });
    On(WM_DESTROY, [this] {
        feed_->SetWindow(nullptr);
        options_.cancel();
        return win::kUnhandled;
    });
}

void ProgressWindow::OnCreate() {
    feed_->SetWindow(*this);
    SetIcon(IDI_JOB);
    animation_ = CreateAnimationControl(*this, IDC_PROGRESS_ANIMATION, IDA_CONTACT);
    picture_ = CreateAnimationControl(*this, IDC_PROGRESS_PICTURE, IDA_COVERAGE);
    Item(IDC_PROGRESS_STAGE).SetText(win::LoadText(IDS_CONTACTING));
    Item<win::ProgressBar>(IDC_PROGRESS_BAR).SetPosition(0);
    Item(IDC_PROGRESS_FILE).SetText("");
    Item(IDC_PROGRESS_TIME_LEFT).SetText(" ");
    SetAnimationState(animation_, AnimationAction::LoopStart, kWorkingClip);
    SetAnimationState(picture_, AnimationAction::ShowA, kPictureClip);

    const RECT bounds = Bounds();
    full_ = {bounds.right - bounds.left, bounds.bottom - bounds.top};
    RECT client = ClientBounds();
    RECT kept{0, 0, 0, kShortDialogUnits};
    MapDialogRect(*this, &kept);
    short_ = {full_.cx, full_.cy - (client.bottom - kept.bottom)};
    SetWindowPos(*this, nullptr, 0, 0, short_.cx, short_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterInWorkArea();
    MakeTopmost();
    BringToFront();
    Item(IDC_PROGRESS_DETAILS).SetText(win::LoadText(IDS_SHOW_DETAILS));
}

// Escape closes it as the button does.
void ProgressWindow::OnCancel() {
    Leave();
}

void ProgressWindow::Notified(std::uint32_t code, LPARAM detail) {
    switch (code) {
        case progress::kRedraw: Refresh(); break;
        case progress::kIdentity: ShowIdentity(static_cast<std::uint16_t>(detail)); break;
        case progress::kJobTitle: ShowTitle(); break;
        case progress::kNoData: ShowNoData(IDS_NO_DATA); break;
        case progress::kDataWritten: ShowNoData(IDS_COMPLETED_OK); break;
        case kWriteErrorCode: OpenWriteErrors(); break;
        case progress::kTableRefused: refusedTable_ = static_cast<std::uint8_t>(detail); break;
        case progress::kDone:
            ShowOutcome(IDS_SUCCEEDED);
            SetAnimationState(animation_, AnimationAction::ShowB, kWorkingClip);
            if (!options_.stays) Leave();
            break;
        case progress::kFailed:
            failed_ = true;
            ShowOutcome(IDS_FAILED);
            if (refusedTable_) {
                Item(IDC_PROGRESS_STAGE)
                    .SetText(Cut(win::LoadText(IDS_FAILED) + " " +
                                 win::FormatText(IDS_TABLE_REFUSED, unsigned{*refusedTable_})));
            }
            SetAnimationState(animation_, AnimationAction::LoopAToB, kWorkingClip);
            break;
        default: break;
    }
}

void ProgressWindow::Refresh() {
    const ProgressView view = feed_->View();
    const Stage stage = stages_.Refresh(view);
    std::string stageText = win::LoadText(stage.textId);
    if (stage.textId == stage::kDownloadingData) stageText += PercentSuffix(view.currentChannel, stage.percent);
    // A job that has failed or ended keeps saying so.
    if (!finished_) Item(IDC_PROGRESS_STAGE).SetText(Cut(stageText));
    Item<win::ProgressBar>(IDC_PROGRESS_BAR).SetPosition(stage.percent);

    if (view.total != 0) {
        const TimeUnits units{win::LoadText(IDS_HR),   win::LoadText(IDS_HRS), win::LoadText(IDS_MIN),
                              win::LoadText(IDS_MINS), win::LoadText(IDS_SEC), win::LoadText(IDS_SECS)};
        const std::optional<std::uint32_t> seconds =
            estimate_.Update(view.total, view.left, view.lastGoodPacketTime, view.downloadStartTime);
        const std::string left = seconds ? TimeLeftText(*seconds, units) : std::string();
        Item(IDC_PROGRESS_TIME_LEFT)
            .SetText(fmt::format("{}: {} ({:.1f} {}", win::LoadText(IDS_TIME_LEFT), left,
                                 (view.total - view.left) / 1024.0, win::LoadText(IDS_KB_COPIED)));
    } else if (!IsVsk(view.protocol) && view.protocol != Protocol::Packet) {
        Item(IDC_PROGRESS_TIME_LEFT).SetText(" ");
    }

    const ChannelShown& shown = view.shown;
    const std::string start = win::LoadText(IDS_START);
    const std::string end = win::LoadText(IDS_END);
    Item(IDC_PROGRESS_LOGGER_START).SetText(start + DateSuffix(shown.loggerDataStart));
    Item(IDC_PROGRESS_LOGGER_END).SetText(end + DateSuffix(shown.loggerDataEnd));
    Item(IDC_PROGRESS_FILE_START).SetText(start + DateSuffix(shown.fileDataStart));
    Item(IDC_PROGRESS_FILE_END).SetText(end + DateSuffix(shown.fileDataEnd));
    if (!pictureChosen_) {
        if (const std::optional<int> clip = CoverageClip(shown)) {
            SetAnimationState(picture_, AnimationAction::ShowA, *clip);
            pictureChosen_ = true;
        }
    }
    Item(IDC_PROGRESS_FILE).SetText(shown.writingFile);
}

void ProgressWindow::ShowIdentity(std::uint16_t logger) {
    const ProgressView view = feed_->View();
    Item(IDC_PROGRESS_LOGGER).SetText(fmt::format("{}", logger));
    Item(IDC_PROGRESS_LOGGER_TYPE).SetText(LoggerType(view));
    Item(IDC_PROGRESS_STATUS).SetText(win::LoadText(view.loggerStandby ? IDS_STANDBY : IDS_ACTIVE));
    Item(IDC_PROGRESS_SITE).SetText(view.siteName);
}

void ProgressWindow::ShowTitle() {
    const Protocol protocol = feed_->View().protocol;
    if (protocol == Protocol::Packet || protocol == Protocol::Vsk) {
        const char* name = protocol == Protocol::Packet ? "R7204" : "VSK";
        SetText(fmt::format("{} - {} {}", win::LoadText(IDS_TITLE), name, win::LoadText(IDS_PROTOCOL)));
    } else {
        SetText(win::LoadText(IDS_UNKNOWN_PROTOCOL));
    }
}

void ProgressWindow::ShowOutcome(int text) {
    finished_ = true;
    Item(IDC_PROGRESS_STAGE).SetText(win::LoadText(text));
    Item(IDC_PROGRESS_CANCEL).SetText(win::LoadText(IDS_CLOSE));
}

// After a download: whether any file took data. A failure already shown stays.
void ProgressWindow::ShowNoData(int text) {
    if (!failed_) Item(IDC_PROGRESS_STAGE).SetText(win::LoadText(text));
    for (const int item : {IDC_PROGRESS_TIME_LEFT, IDC_PROGRESS_FILE, IDC_PROGRESS_SITE, IDC_PROGRESS_LOGGER,
                           IDC_PROGRESS_LOGGER_TYPE, IDC_PROGRESS_STATUS}) {
        Item(item).SetText("");
    }
    const std::string start = win::LoadText(IDS_START_LABEL);
    const std::string end = win::LoadText(IDS_END_LABEL);
    Item(IDC_PROGRESS_FILE_START).SetText(start);
    Item(IDC_PROGRESS_LOGGER_START).SetText(start);
    Item(IDC_PROGRESS_FILE_END).SetText(end);
    Item(IDC_PROGRESS_LOGGER_END).SetText(end);
    EnableItems({IDC_PROGRESS_DETAILS}, false);
    SetAnimationState(picture_, AnimationAction::ShowA, kPictureClip);
}

void ProgressWindow::OpenWriteErrors() {
    for (auto [error, reason] : feed_->TakeWriteErrors()) {
        if (options_.boxes == nullptr) continue;
        error.reason = win::LoadText(reason);
        const HWND owner = *this;
        options_.boxes->Start([owner, error = std::move(error)] { ShowWriteError(owner, error); });
    }
}

void ProgressWindow::ToggleDetails() {
    detailsShown_ = !detailsShown_;
    const SIZE size = detailsShown_ ? full_ : short_;
    SetWindowPos(*this, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Item(IDC_PROGRESS_DETAILS).SetText(win::LoadText(detailsShown_ ? IDS_HIDE_DETAILS : IDS_SHOW_DETAILS));
}

// Cancel, Close or the window's end: its job, and no other, is cancelled.
void ProgressWindow::Leave() {
    SetAnimationState(animation_, AnimationAction::Close, kWorkingClip);
    feed_->SetWindow(nullptr);
    options_.cancel();
    Close(IDCANCEL);
}

namespace {

// The boxes of write errors open one below and right of the other.
std::atomic<int> openWriteErrors = 0;

class WriteErrorDialog : public win::Dialog {
public:
    explicit WriteErrorDialog(const WriteError& error) : Dialog(IDD_WRITE_ERROR), error_(error) {}

private:
    void OnCreate() override {
        CenterInWorkArea();
        constexpr int kStep = 20;
        const int shift = kStep * openWriteErrors++;
        RECT bounds = Bounds();
        OffsetRect(&bounds, shift, shift);
        SetBounds(bounds);
        Item(IDC_WRITE_ERROR_FILE).SetText(error_.file);
        Item(IDC_WRITE_ERROR_REASON).SetText(error_.reason);
        SetText(fmt::format("{} {}", win::LoadText(IDS_WRITE_ERROR_CAPTION), error_.channel));
    }
    void OnCancel() override {
        --openWriteErrors;
        Close(IDCANCEL);
    }

    WriteError error_;
};

class WarningBox : public win::Dialog {
public:
    explicit WarningBox(std::string text) : Dialog(IDD_WARNING), text_(Cut(std::move(text))) {
        OnClick(IDOK, [this] { Close(IDOK); });
    }

private:
    void OnCreate() override {
        CenterInWorkArea();
        Item(IDC_WARNING_TEXT).SetText(text_);
    }

    std::string text_;
};

}  // namespace

void ShowWriteError(HWND owner, const WriteError& error) {
    WriteErrorDialog(error).RunModal(owner);
}

void ShowWarningBox(const std::string& text) {
    WarningBox(text).RunModal(nullptr);
}

}  // namespace qarv::comms
