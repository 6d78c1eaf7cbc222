#include "comms/app/main_window.h"

#include "common/suite/command_message.h"
#include "comms/app/stored_settings.h"
#include "comms/res/app_ids.h"
#include "win/module.h"
#include "win/system_clock.h"

namespace qarv::comms {

namespace {

constexpr UINT kJobEnded = WM_USER + 111;
constexpr int kRetryTimer = 1;
constexpr int kRefusalTimer = 2;
constexpr auto kRetryPeriod = std::chrono::milliseconds(1000);
constexpr auto kRefusalCheck = std::chrono::milliseconds(50);
constexpr DWORD kRefusalDelay = 500;  // Milliseconds before a refused requester hears of it.

// Command 807: the index, the tables and the data, and the site finished.
constexpr std::uint16_t kReadDataJob = 0x88C1;

constexpr std::size_t kLongestTitle = 49;

// The requester's title, or its top-level window's when it has none.
std::string TitleOf(HWND requester) {
    if (IsWindow(requester) == FALSE) return "?";
    std::string title = win::WindowRef(requester).Text();
    if (title.empty()) title = win::WindowRef(requester).Root().Text();
    return title.substr(0, kLongestTitle);
}

}  // namespace

MainWindow::MainWindow(DebugLog& log, CommsSettings settings)
    : log_(log),
      settings_(std::move(settings)),
      tray_(*this, [this] { aboutBox_.Open(*this); }),
      runner_(log_, settings_, win::ModuleFolder(), *this) {
    On(suite::CommandMessage(), [this](const win::Message& message) {
        Serve(static_cast<std::uint32_t>(message.wParam), static_cast<std::uint32_t>(message.lParam));
    });
    On(kJobEnded, [this] { queue_.PortReleased(); });
    OnTimer(kRetryTimer, [this] { StartWaitingJob(); });
    OnTimer(kRefusalTimer, [this] { SendDueRefusals(); });

    // At logoff the process ends without its windows being destroyed.
    On(WM_ENDSESSION, [this](const win::Message& message) {
        if (message.wParam != FALSE) Destroy();
    });
    On(WM_QUERYOPEN, [] { return FALSE; });
    On(WM_DESTROY, [this] { ShutDown(); });
}

bool MainWindow::Open() {
    if (!Create({.name = "Zivavez1_AH", .icon = IDI_IDLE},
                {.title = "Comms Driver Lite", .style = WS_CAPTION | WS_SYSMENU})) {
        return false;
    }
    handheld_.emplace(HandheldDownloadContext{
        .log = log_,
        .programFolder = win::ModuleFolder(),
        .idField = settings_.vskIdField,
        .mainWindow = *this,
        .folderChosen =
            [this](const std::string& folder) {
                PostAction([this, folder] {
                    settings_.local.dataDirectory = folder;
                    runner_.SetDataDirectory(folder);
                });
            },
        .takePort = [this] { return queue_.BeginActivity(PortActivityKind::Handheld); },
        .portInUse =
            [this](int port) {
                PostAction([this, port] { port != 0 ? tray_.ShowPortInUse(port) : tray_.ShowPortFree(); });
            }});
    tray_.Add();
    return true;
}

// Every command of the message, in one place. A code with either job mark is a job, whatever its other bits.
void MainWindow::Serve(std::uint32_t code, std::uint32_t parameter) {
    if (IsJobCode(static_cast<Command>(code))) {
        RequestJob(LOWORD(code), parameter);
        return;
    }
    switch (static_cast<Command>(code)) {
        case Command::Shutdown: Destroy(); break;
        case Command::Ping: AnswerPing(parameter); break;
        case Command::HandheldDownload:
            if (handheld_) {
                handheld_->Request(suite::UnpackWindow(parameter), ReadPsionIISettings(),
                                   settings_.local.dataDirectory);
            }
            break;
        case Command::ReadData: QueueUnansweredJob(kReadDataJob, suite::UnpackWindow(parameter)); break;
        case Command::SetupLogger: RequestSetup(parameter); break;
        case Command::Monitor:
        case Command::SerialMonitor: RequestMonitor(parameter); break;
        case Command::SetBaud: runner_.SetBaud(parameter); break;
        case Command::FastDownload: runner_.SetFastDownload(static_cast<std::int32_t>(parameter) > 0); break;
        default: break;
    }
}

void MainWindow::RequestJob(std::uint16_t code, std::uint32_t parameter) {
    const CommsRequestParam request = CommsRequestParam::Unpack(parameter);
    log_.Write(fmt::format("ReceivedCommsMessage A={} S={}", code, request.logger), Importance::Always);
    const win::WindowRef requester = suite::FindRequester(request.requester);
    if (!QueueJob(code, requester, request.logger) && request.requester != 0) {
        RefuseLater(requester, request.logger);
    }
}

// The setup holds the port outside the queue; while anything else holds it, the request is refused. Its parameter is
// the requester's whole window, which owns the setup menu; a refusal carries no request number.
void MainWindow::RequestSetup(std::uint32_t parameter) {
    const win::WindowRef requester = suite::UnpackWindow(parameter);
    if (queue_.BeginActivity(PortActivityKind::Setup)) {
        runner_.StartSetup(requester);
    } else if (requester != nullptr) {
        RefuseLater(requester, 0);
    }
}

// The serial monitor holds the port outside the queue too; while anything else holds it, nothing starts.
void MainWindow::RequestMonitor(std::uint32_t parameter) {
    if (!queue_.BeginActivity(PortActivityKind::SerialMonitor)) {
        log_.Write("Serial monitor not started: the port is in use", Importance::Always);
        return;
    }
    runner_.StartMonitor(suite::UnpackWindow(parameter), settings_.local.monitorPort, [this](int position) {
        PostAction([this, position] { settings_.local.monitorPort = position; });
    });
}

// Its requester does not wait for an answer, so a refusal gets none.
void MainWindow::QueueUnansweredJob(std::uint16_t code, HWND requester) {
    std::ignore = QueueJob(code, requester, 0);
}

bool MainWindow::QueueJob(std::uint16_t code, HWND requester, std::uint16_t requestId) {
    win::SystemClock clock;
    CommsJob job{.title = TitleOf(requester),
                 .jobCode = code,
                 .requester = reinterpret_cast<Requester>(requester),
                 .requestId = requestId,
                 .received = clock.Now(),
                 .requesterIsWindow = true};
    switch (queue_.Queue(job)) {
        case QueueDecision::Start: runner_.Start(std::move(job)); return true;
        case QueueDecision::Wait: StartTimer(kRetryTimer, kRetryPeriod); return true;
        case QueueDecision::Refuse: break;
    }
    log_.Write("Failed to find comms port for job", Importance::Always);
    return false;
}

// The retry timer's tick: the waiting job starts once the port is free.
void MainWindow::StartWaitingJob() {
    StopTimer(kRetryTimer);
    if (std::optional<CommsJob> job = queue_.TakeWaitingJob()) {
        runner_.Start(std::move(*job));
    } else if (queue_.JobWaiting()) {
        StartTimer(kRetryTimer, kRetryPeriod);
    }
}

void MainWindow::RefuseLater(HWND requester, std::uint16_t requestId) {
    refusals_.push_back({requester, requestId, GetTickCount() + kRefusalDelay});
    StartTimer(kRefusalTimer, kRefusalCheck);
}

void MainWindow::SendDueRefusals() {
    const DWORD now = GetTickCount();
    while (!refusals_.empty() && static_cast<std::int32_t>(now - refusals_.front().due) >= 0) {
        const Refusal refusal = refusals_.front();
        refusals_.pop_front();
        if (!suite::PostCommand(refusal.requester, Command::JobFailed, refusal.requestId)) {
            win::WindowRef(refusal.requester).Send(suite::CommandMessage(), Command::JobFailed, refusal.requestId);
        }
    }
    if (refusals_.empty()) StopTimer(kRefusalTimer);
}

void MainWindow::AnswerPing(std::uint32_t request) const {
    const win::WindowRef requester = suite::FindRequester(CommsRequestParam::Unpack(request).requester);
    suite::PostCommand(requester, Command::PingReply, suite::PackWindow(*this));
}

void MainWindow::Traffic(PortActivity activity) {
    switch (activity) {
        case PortActivity::Idle: tray_.ShowTraffic(Tray::Traffic::None); break;
        case PortActivity::Sending: tray_.ShowTraffic(Tray::Traffic::Sending); break;
        case PortActivity::Receiving: tray_.ShowTraffic(Tray::Traffic::Receiving); break;
    }
}

void MainWindow::JobEnded() {
    Post(kJobEnded);
}

void MainWindow::DataFolderChosen(const std::string& folder) {
    PostAction([this, folder] { settings_.local.dataDirectory = folder; });
}

void MainWindow::SaveSettings() {
    PostAction([this] {
        settings_.local.lastPort = runner_.LastPort();
        settings_.local.lastProtocol = runner_.LastProtocolFound();
        SaveLocalSettings(settings_.local);
    });
}

void MainWindow::ShutDown() {
    log_.Write("********  Comms Driver Destruction Started ***********", Importance::Always);
    settings_.local.lastPort = runner_.LastPort();
    settings_.local.lastProtocol = runner_.LastProtocolFound();
    SaveLocalSettings(settings_.local);
    runner_.Stop();
    log_.Write("********  Comms Driver Destruction Finished ***********", Importance::Always);
    tray_.Remove();
    PostQuitMessage(0);
}

}  // namespace qarv::comms
