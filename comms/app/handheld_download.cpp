#include "comms/app/handheld_download.h"

#include <future>

#include "common/suite/command_message.h"
#include "comms/app/handheld_windows.h"
#include "comms/files/channel_file_list.h"
#include "comms/handheld/handheld_session.h"
#include "comms/res/handheld_ids.h"
#include "win/com_port.h"
#include "win/disk.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/system_clock.h"

namespace qarv::comms {

namespace {

constexpr UINT kPortReleased = WM_USER + 111;

}  // namespace

// What the wire dialogue tells the windows, from its own thread.
class HandheldDownload::Session final : public HandheldSessionHooks {
public:
    Session(FileSystem& files, HWND requester, int port, std::atomic<bool>& cancel, ReceivedFiles& received,
            PropertiesWindow& properties, const HandheldDownloadContext& context)
        : files_(files),
          port_(port),
          requester_(requester),
          cancel_(cancel),
          received_(received),
          properties_(properties),
          context_(context) {}

    ~Session() override {
        if (window_) window_->Finish();
        if (portShown_ && context_.portInUse) context_.portInUse(0);
    }

    // The port is open once the flow is asked for.
    std::optional<HandheldFlow> ChooseFlow(std::string& dataFolder) override {
        portShown_ = true;
        if (context_.portInUse) context_.portInUse(port_);
        const auto flow = ChooseHandheldFlow(requester_, files_, dataFolder);
        if (!flow) return std::nullopt;
        folder_ = dataFolder;
        if (context_.folderChosen) context_.folderChosen(folder_);
        window_.emplace(*flow, folder_, cancel_, received_, [this] { properties_.OpenOrRefresh(folder_); });
        window_->Open(requester_);
        return flow;
    }

    void OnStage(HandheldStage stage) override { window_->ShowStage(stage, current_); }
    void OnBlock(std::uint32_t received, std::uint32_t length) override { window_->ShowBlock(received, length); }
    void OnFileNamed(const HandheldFile& file) override { current_ = file; }
    void OnThresholdRefused() override {
        win::ShowMessage(nullptr, win::LoadText(IDS_THRESHOLD_REFUSED), win::LoadText(IDS_THRESHOLD_CAPTION),
                         MB_OK | MB_ICONSTOP);
    }
    void OnFileEnded(const HandheldFile& file) override {
        current_ = {};
        window_->AddRow(file);
    }
    void OnDataSaved(unsigned siteId) override {
        suite::BroadcastCommand(Command::DataSaved,
                                DataSavedParam{static_cast<std::uint16_t>(siteId), DataSource::HandheldCable}.Pack());
    }
    void OnFileListed() override { properties_.OpenOrRefresh(folder_); }

private:
    FileSystem& files_;
    int port_;
    bool portShown_ = false;
    HWND requester_;
    std::atomic<bool>& cancel_;
    ReceivedFiles& received_;
    PropertiesWindow& properties_;
    const HandheldDownloadContext& context_;
    std::string folder_;
    HandheldFile current_;
    std::optional<DownloadWindow> window_;
};

HandheldDownload::HandheldDownload(HandheldDownloadContext context)
    : context_(std::move(context)), properties_(std::make_unique<PropertiesWindow>(received_, context_.folderChosen)) {}

// At the end of the program every dialog of the download ends, and the wire dialogue within a second.
HandheldDownload::~HandheldDownload() {
    cancel_ = true;
    properties_->Quit();
    if (thread_.joinable()) {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
}

void HandheldDownload::Request(HWND requester, PsionIISettings port, std::string dataFolder) {
    const bool portFree = !active_ && (!context_.takePort || context_.takePort());
    if ((!portFree || !Start(requester, port, std::move(dataFolder))) && requester != nullptr) {
        suite::PostCommand(requester, Command::JobFailed, 0);
    }
}

bool HandheldDownload::Start(HWND requester, PsionIISettings port, std::string dataFolder) {
    if (active_.exchange(true)) return false;
    if (thread_.joinable()) thread_.join();
    cancel_ = false;
    // The thread's queue is there before its id is known, so that the end of the program can always reach it. The
    // thread owns the promise: this function may return while set_value is still at work.
    std::promise<void> started;
    std::future<void> known = started.get_future();
    thread_ =
        std::thread([this, requester, port, folder = std::move(dataFolder), started = std::move(started)]() mutable {
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
            threadId_ = GetCurrentThreadId();
            started.set_value();
            Run(requester, port, folder);
        });
    known.wait();
    return true;
}

void HandheldDownload::Run(HWND requester, PsionIISettings port, const std::string& dataFolder) {
    win::Disk disk;
    win::SystemClock clock;
    win::ComPorts ports;
    {
        Session session(disk, requester, port.port, cancel_, received_, *properties_, context_);
        const HandheldOptions options{.dataFolder = DataFolder(dataFolder, context_.programFolder),
                                      .idField = context_.idField};
        const HandheldSessionEnd end = RunHandheldSession(ports, {port.port, port.baud}, clock, disk, context_.log,
                                                          cancel_, session, received_, options);
        if (end == HandheldSessionEnd::PortNotOpened) {
            context_.log.Write(fmt::format("Psion download: COM{} did not open.", port.port), Importance::Always);
        }
    }
    active_ = false;
    if (context_.mainWindow != nullptr) PostMessageA(context_.mainWindow, kPortReleased, 0, 0);
}

}  // namespace qarv::comms
