#include "comms/app/job_runner.h"

#include <fmt/format.h>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "comms/app/monitor_window.h"
#include "comms/app/search_dialog.h"
#include "comms/app/setup_session.h"
#include "comms/app/site_details_window.h"
#include "comms/app/stored_settings.h"
#include "comms/packet/packet_engine.h"
#include "comms/res/jobs_ids.h"
#include "comms/vsk/vsk_engine.h"
#include "win/guard.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kWindowAppears = std::chrono::seconds(5);
constexpr Milliseconds kOldWindowCloses = 200ms;

std::vector<int> ListedPorts() {
    std::vector<int> numbers;
    for (const win::ComPortEntry& entry : win::EnumerateComPorts()) numbers.push_back(entry.number);
    return numbers;
}

// Until the window of another thread is there to hear, for a while.
template <typename Condition>
void WaitBriefly(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + kWindowAppears;
    while (!condition() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPoll);
}

// Runs the work and notes when it has ended.
template <typename Work>
std::thread StartNoted(std::atomic<bool>& ended, Work work) {
    ended = false;
    return std::thread([&ended, work = std::move(work)]() mutable {
        win::Guarded([&] { work(); });
        ended = true;
    });
}

}  // namespace

JobRunner::JobRunner(DebugLog& log, const CommsSettings& settings, std::string programFolder, JobHost& host)
    : log_(log),
      settings_(settings),
      programFolder_(std::move(programFolder)),
      host_(host),
      lastProtocol_(settings.local.lastProtocol),
      lastPort_(settings.local.lastPort),
      link_(state_, clock_, log_, *this, LinkSettings{settings.interPacketTimeout}),
      search_(ports_, ListedPorts, clock_, log_, lastProtocol_),
      dataDirectory_(settings.local.dataDirectory) {}

JobRunner::~JobRunner() {
    Stop();
    if (verscribe_ != nullptr) FreeLibrary(verscribe_);
}

void JobRunner::Start(CommsJob job) {
    JoinThreads();
    const std::lock_guard lock(threadsMutex_);
    jobThread_ = StartNoted(jobThreadEnded_, [this, job = std::move(job)]() mutable { RunJobThread(std::move(job)); });
}

void JobRunner::StartSetup(HWND requester) {
    JoinThreads();
    const std::lock_guard lock(threadsMutex_);
    jobThread_ = StartNoted(jobThreadEnded_, [this, requester] { RunSetupThread(requester); });
}

void JobRunner::StartMonitor(HWND owner, int position, std::function<void(int position)> keep) {
    JoinThreads();
    const std::lock_guard lock(threadsMutex_);
    jobThread_ = StartNoted(
        jobThreadEnded_, [this, owner, position, keep = std::move(keep)] { RunMonitorThread(owner, position, keep); });
}

void JobRunner::RunMonitorThread(HWND owner, int position, const std::function<void(int position)>& keep) {
    jobThreadId_ = GetCurrentThreadId();
    if (!stopping_) {
        SerialMonitor(owner, {link_, ports_, position, keep, programFolder_, monitorBaudIndex_});
    }
    host_.JobEnded();
}

// The requester owns the dialog, and stays disabled while the search runs.
void JobRunner::OpenSearchDialog(HWND requester) {
    searchDialog_ = nullptr;
    searchThread_ = windows_.Start([this, requester] {
        SearchDialog dialog(searchDialog_);
        dialog.RunModal(IsWindow(requester) != FALSE ? requester : nullptr);
    });
    WaitBriefly([this] { return searchDialog_ != nullptr; });
    search_.SetBaud(baud_);
}

void JobRunner::RunJobThread(CommsJob job) {
    jobThreadId_ = GetCurrentThreadId();
    feed_.reset();
    channelFiles_.clear();
    siteName_.clear();
    OpenSearchDialog(job.requesterIsWindow ? reinterpret_cast<HWND>(job.requester) : nullptr);
    const JobStartContext context{state_, link_, ports_, search_, lastPort_, baud_};
    RunJobStart(context, std::move(job), *this);
}

void JobRunner::RunSetupThread(HWND requester) {
    jobThreadId_ = GetCurrentThreadId();
    OpenSearchDialog(requester);
    const JobStartContext context{state_, link_, ports_, search_, lastPort_, baud_};
    RunSetupStart(context, reinterpret_cast<Requester>(requester), *this);
}

// The session runs on the thread that found the logger, and frees the port as it ends.
bool JobRunner::StartSetup(Requester requester) {
    if (stopping_) return false;
    ResetJobResult(state_);
    const SetupSessionContext context{
        .link = link_,
        .ports = ports_,
        .features = LoggedFeatureLookup(log_, [this](std::string_view idText) { return FeaturesOf(idText); }),
        .idField = ToUpper(settings_.vskIdField),
        .dialogInFront = &toolDialog_,
        .owner = reinterpret_cast<HWND>(requester),
        .portInUse = [this](int port) { port != 0 ? host_.PortInUse(port) : host_.PortFree(); }};
    RunSetupSession(context);
    host_.JobEnded();
    return true;
}

void JobRunner::SearchingAllPorts() {
    PostToSearchDialog(SearchDialog::kSearchingAllPorts);
}

void JobRunner::NoLoggerFound() {
    PostToSearchDialog(SearchDialog::kNoLoggerFound);
}

void JobRunner::PostToSearchDialog(LPARAM detail) const {
    if (const HWND dialog = searchDialog_) PostMessageA(dialog, kNotifyMessage, 0, detail);
}

void JobRunner::SetDataDirectory(std::string folder) {
    const std::lock_guard lock(dataDirectoryMutex_);
    dataDirectory_ = std::move(folder);
}

bool JobRunner::SiteDetails(const CommsJob& job) {
    std::string dataDirectory;
    {
        const std::lock_guard lock(dataDirectoryMutex_);
        dataDirectory = dataDirectory_;
    }
    // The folder that the site's files go to by default is made when it is missing.
    if (!disk_.EnsureFolder(DataFolder(dataDirectory, programFolder_))) log_.Write("Cannot create the data folder");
    const std::string before = dataDirectory;
    SiteDetailsContext context{.state = state_,
                               .link = link_,
                               .ports = ports_,
                               .files = disk_,
                               .programFolder = programFolder_,
                               .dataDirectory = dataDirectory,
                               .maxTable = settings_.maxTable,
                               .channelFiles = channelFiles_,
                               .siteName = siteName_,
                               .owner = nullptr,
                               .closeSearchDialog = [this] { CloseSearchDialog(); }};
    const bool given = !stopping_ && RunSiteDetails(context, job);
    if (dataDirectory != before) {
        SetDataDirectory(dataDirectory);
        host_.DataFolderChosen(dataDirectory);
    }
    return given;
}

void JobRunner::CloseSearchDialog() {
    windows_.Close(searchThread_);
    searchDialog_ = nullptr;
}

bool JobRunner::StartWorker(const CommsJob& job) {
    if (stopping_) return false;
    if (settings_.useNewDialogs) OpenProgressWindow(job);
    {
        const std::lock_guard lock(cancelMutex_);
        runningSerial_ = ++nextSerial_;
        requester_ = job.requester;
        requesterIsWindow_ = job.requesterIsWindow;
    }
    const std::lock_guard lock(threadsMutex_);
    workerThread_ = StartNoted(workerEnded_, [this, job] { RunWorker(job); });
    return true;
}

void JobRunner::OpenProgressWindow(const CommsJob& job) {
    // A newer progress window takes the place of one that is still open.
    if (progressThread_ != 0) {
        windows_.Close(progressThread_);
        clock_.Sleep(kOldWindowCloses);
    }
    auto feed = std::make_shared<ProgressFeed>();
    feed->SetSiteName(siteName_);
    const std::uint64_t serial = nextSerial_ + 1;
    const bool stays = (job.jobCode & job::kDownloadData) != 0;
    progressThread_ = windows_.Start([this, feed, serial, stays] {
        ProgressWindow window(feed, {stays, [this, serial] { CancelJob(serial); }, &windows_});
        window.RunModal(nullptr);
    });
    WaitBriefly([&feed] { return feed->Window() != nullptr; });
    feed_ = std::move(feed);
}

// Destroying the window of a job that has ended cancels nothing: not the job that runs now.
void JobRunner::CancelJob(std::uint64_t serial) {
    const std::lock_guard lock(cancelMutex_);
    if (serial == runningSerial_) state_.cancelRequested = true;
}

void JobRunner::RunWorker(const CommsJob& job) {
    workerThreadId_ = GetCurrentThreadId();
    host_.PortInUse(state_.comPortNumber);
    RunSteps(job);
    host_.PortFree();
    {
        const std::lock_guard lock(cancelMutex_);
        runningSerial_ = 0;
    }
    host_.JobEnded();
}

void JobRunner::RunSteps(const CommsJob& job) {
    Worker worker({link_, disk_, programFolder_, channelFiles_, *this, fastDownload_});
    const Protocol protocol = job.requestId == 0 ? job.protocolFound : state_.protocol;
    if (IsVsk(protocol)) {
        VskEngineSettings settings{settings_.vskIdField, settings_.ambritIndex, ReadMaxDaysToDownload()};
        VskEngine engine({link_, worker, *this, disk_, programFolder_, channelFiles_, siteName_,
                          LoggedFeatureLookup(log_, [this](std::string_view idText) { return FeaturesOf(idText); }),
                          settings});
        worker.SetStepMachine(engine);
        worker.Run(job);
    } else {
        PacketEngine engine(
            {link_, worker, *this, disk_, programFolder_, channelFiles_, siteName_, settings_.maxTable});
        worker.SetStepMachine(engine);
        worker.Run(job);
        if (engine.MemoryProblem()) {
            const std::string warning = win::LoadText(IDS_MEMORY_PROBLEM);
            windows_.Start([warning] { ShowWarningBox(warning); });
        }
    }
}

void JobRunner::Answer(const CommsJob& job, Command code) {
    Reply(job.requester, code, job.requestId);
}

void JobRunner::Answer(Command code, std::uint16_t loggerId) {
    Requester requester = 0;
    {
        const std::lock_guard lock(cancelMutex_);
        requester = requester_;
    }
    Reply(requester, code, loggerId);
}

// Posted, or sent when the post fails.
void JobRunner::Reply(Requester requester, Command code, std::uint16_t parameter) const {
    if (requester == 0) return;
    const auto window = reinterpret_cast<HWND>(requester);
    if (!suite::PostCommand(window, code, parameter)) {
        win::WindowRef(window).Send(suite::CommandMessage(), code, parameter);
    }
}

void JobRunner::Broadcast(Command code, std::uint32_t param) {
    suite::BroadcastCommand(code, param);
}

void JobRunner::PortReleased() {
    host_.JobEnded();
}

void JobRunner::SaveSettings() {
    host_.SaveSettings();
}

void JobRunner::ShowActivity(PortActivity activity) {
    host_.Traffic(activity);
}

void JobRunner::TrafficChanged() {
    ToProgressWindow(progress::kRedraw, 0);
}

void JobRunner::ToDialog(std::uint32_t code, std::int64_t detail) {
    if (const HWND dialog = toolDialog_) PostMessageA(dialog, kNotifyMessage, code, static_cast<LPARAM>(detail));
}

void JobRunner::ToProgressWindow(std::uint32_t code, std::int64_t detail) {
    if (!feed_) return;
    if (code == kWriteErrorCode) {
        const ChannelFileRecord* entry = FindChannelFile(channelFiles_, state_.currentChannel);
        feed_->TellWriteError(state_, entry != nullptr ? entry->Path() : state_.shown.writingFile,
                              static_cast<int>(detail));
    } else {
        feed_->Tell(state_, code, detail);
    }
}

LoggerFeatures JobRunner::FeaturesOf(std::string_view idText) {
    if (!verscribeTried_) {
        verscribeTried_ = true;
        verscribe_ = LoadLibraryA((programFolder_ + "Verscribe.dll").c_str());
    }
    using Lookup = int(const char*, std::uint32_t*, char*, int);
    Lookup* lookup = nullptr;
    if (verscribe_ == nullptr || !win::BindExport(verscribe_, "Verscribe_Features", lookup)) return {};
    std::array<char, kDeviceNameSize> name{};
    std::uint32_t features = 0;
    const std::string identity(idText);
    const bool known = lookup(identity.c_str(), &features, name.data(), static_cast<int>(name.size())) == 0;
    return {features, name.data(), known};
}

void JobRunner::JoinThreads() {
    std::thread jobThread;
    std::thread workerThread;
    {
        const std::lock_guard lock(threadsMutex_);
        jobThread = std::move(jobThread_);
    }
    if (jobThread.joinable()) jobThread.join();
    {
        const std::lock_guard lock(threadsMutex_);
        workerThread = std::move(workerThread_);
    }
    if (workerThread.joinable()) workerThread.join();
}

void JobRunner::Stop() {
    stopping_ = true;
    search_.Cancel();
    // The job's threads may be showing a dialog or a box of their own; each is asked to close until they end.
    while (!jobThreadEnded_ || !workerEnded_) {
        state_.cancelRequested = true;
        if (!jobThreadEnded_) CloseWindowsOfThread(jobThreadId_);
        if (!workerEnded_) CloseWindowsOfThread(workerThreadId_);
        std::this_thread::sleep_for(kPoll);
    }
    JoinThreads();
    windows_.CloseAll();
}

}  // namespace qarv::comms
