// Carries each job of the queue through its threads: the job start thread (the port search with its dialog, the site
// details, opening the port) and the worker with the step machine of the logger's protocol and the progress window.
// It owns the one session on a port, and joins every thread that it started.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "comms/app/progress_window.h"
#include "comms/app/window_threads.h"
#include "comms/core/comms_settings.h"
#include "comms/jobs/job_start.h"
#include "comms/jobs/worker.h"
#include "comms/vsk/vsk_engine.h"
#include "win/com_port.h"
#include "win/disk.h"
#include "win/system_clock.h"

namespace qarv::comms {

// What the runner needs of the main window. Any thread may call these; they only post.
class JobHost {
public:
    virtual ~JobHost() = default;
    virtual void PortInUse(int portNumber) = 0;
    virtual void PortFree() = 0;
    virtual void Traffic(PortActivity activity) = 0;
    // WM_USER+111: the port is free for the waiting job.
    virtual void JobEnded() = 0;
    virtual void SaveSettings() = 0;
    // The user chose a data file in another folder: later downloads go there.
    virtual void DataFolderChosen(const std::string& folder) = 0;
};

class JobRunner final : private JobStartHooks, private JobReplies, private SessionEvents {
public:
    JobRunner(DebugLog& log, const CommsSettings& settings, std::string programFolder, JobHost& host);
    ~JobRunner() override;

    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Main thread: the queue let the job run.
    void Start(CommsJob job);

    // Main thread: a logger setup request, for which the queue gave the port. Its menu is owned by the requester.
    void StartSetup(HWND requester);

    // Main thread: commands 1001 and 1003, for which the queue gave the port. The monitor starts on the port at
    // that position in the list, and tells keep where the user left it.
    void StartMonitor(HWND owner, int position, std::function<void(int position)> keep);

    // Command 1000, and 1002.
    void SetBaud(unsigned baud) { baud_ = baud; }
    void SetFastDownload(bool fast) { fastDownload_ = fast; }

    // Main thread: the folder of downloads, as the handheld route chose it.
    void SetDataDirectory(std::string folder);

    [[nodiscard]] int LastPort() const { return lastPort_; }
    [[nodiscard]] std::uint8_t LastProtocolFound() const { return lastProtocol_; }

    // As the program ends: a job in flight is cancelled, every window closed and every thread joined.
    void Stop();

private:
    // JobStartHooks.
    void SearchingAllPorts() override;
    void NoLoggerFound() override;
    [[nodiscard]] bool SiteDetails(const CommsJob& job) override;
    void CloseSearchDialog() override;
    [[nodiscard]] bool StartWorker(const CommsJob& job) override;
    [[nodiscard]] bool StartSetup(Requester requester) override;
    void Answer(const CommsJob& job, Command code) override;
    void PortReleased() override;
    void SaveSettings() override;

    // JobReplies, for the job that the worker runs.
    void Answer(Command code, std::uint16_t loggerId) override;
    void Broadcast(Command code, std::uint32_t param) override;

    // SessionEvents, on the worker's thread.
    void ShowActivity(PortActivity activity) override;
    void TrafficChanged() override;
    void ToProgressWindow(std::uint32_t code, std::int64_t detail) override;
    void ToDialog(std::uint32_t code, std::int64_t detail) override;

    void RunJobThread(CommsJob job);
    void RunSetupThread(HWND requester);
    void RunMonitorThread(HWND owner, int position, const std::function<void(int position)>& keep);
    void OpenSearchDialog(HWND requester);
    void RunWorker(const CommsJob& job);
    void RunSteps(const CommsJob& job);
    void OpenProgressWindow(const CommsJob& job);
    void CancelJob(std::uint64_t serial);
    void PostToSearchDialog(LPARAM detail) const;
    void Reply(Requester requester, Command code, std::uint16_t parameter) const;
    void JoinThreads();
    [[nodiscard]] LoggerFeatures FeaturesOf(std::string_view idText);

    DebugLog& log_;
    CommsSettings settings_;
    std::string programFolder_;
    JobHost& host_;

    win::SystemClock clock_;
    win::Disk disk_;
    win::ComPorts ports_;
    LastProtocol lastProtocol_;
    std::atomic<int> lastPort_;
    std::atomic<unsigned> baud_ = 1200;
    std::atomic<bool> fastDownload_ = false;

    CommsState state_;
    Link link_;
    PortSearch search_;
    ChannelFileList channelFiles_;
    std::string siteName_;
    std::mutex dataDirectoryMutex_;
    std::string dataDirectory_;

    WindowThreads windows_;
    std::atomic<DWORD> searchThread_ = 0;
    std::atomic<HWND> searchDialog_ = nullptr;
    std::atomic<HWND> toolDialog_ = nullptr;  // The logger tool in front, while its worker runs.
    std::shared_ptr<ProgressFeed> feed_;
    DWORD progressThread_ = 0;

    std::mutex threadsMutex_;
    std::thread jobThread_;
    std::thread workerThread_;
    std::atomic<DWORD> jobThreadId_ = 0;
    std::atomic<DWORD> workerThreadId_ = 0;
    std::atomic<bool> jobThreadEnded_ = true;
    std::atomic<bool> workerEnded_ = true;

    std::mutex cancelMutex_;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t runningSerial_ = 0;  // The job whose worker runs; 0 for none.
    Requester requester_ = 0;          // Of the job that the worker runs.
    bool requesterIsWindow_ = true;
    std::atomic<bool> stopping_ = false;
    int monitorBaudIndex_ = 0;  // Only the monitor's thread, one at a time, uses it.

    HMODULE verscribe_ = nullptr;
    bool verscribeTried_ = false;
};

}  // namespace qarv::comms
