// The comms handler's hidden window, which serves the other programs' commands and ends the program when it goes.
#pragma once

#include <deque>

#include "comms/app/about_box.h"
#include "comms/app/handheld_download.h"
#include "comms/app/job_runner.h"
#include "comms/app/tray.h"
#include "comms/core/comms_settings.h"
#include "comms/core/debug_log.h"
#include "comms/jobs/job_queue.h"
#include "win/window.h"

namespace qarv::comms {

class MainWindow : public win::Window, private JobHost {
public:
    MainWindow(DebugLog& log, CommsSettings settings);

    [[nodiscard]] bool Open();

private:
    struct Refusal {
        HWND requester = nullptr;
        std::uint16_t requestId = 0;
        DWORD due = 0;  // Tick count.
    };

    void Serve(std::uint32_t code, std::uint32_t parameter);
    void RequestSetup(std::uint32_t parameter);
    void RequestMonitor(std::uint32_t parameter);
    void RequestJob(std::uint16_t code, std::uint32_t parameter);
    [[nodiscard]] bool QueueJob(std::uint16_t code, HWND requester, std::uint16_t requestId);
    void QueueUnansweredJob(std::uint16_t code, HWND requester);
    void StartWaitingJob();
    void RefuseLater(HWND requester, std::uint16_t requestId);
    void SendDueRefusals();
    void AnswerPing(std::uint32_t request) const;
    void SaveSettings() override;
    void ShutDown();

    // JobHost.
    void PortInUse(int portNumber) override { tray_.ShowPortInUse(portNumber); }
    void PortFree() override { tray_.ShowPortFree(); }
    void Traffic(PortActivity activity) override;
    void JobEnded() override;
    void DataFolderChosen(const std::string& folder) override;

    DebugLog& log_;
    CommsSettings settings_;
    AboutBox aboutBox_;
    Tray tray_;
    JobQueue queue_;
    std::deque<Refusal> refusals_;
    JobRunner runner_;
    std::optional<HandheldDownload> handheld_;  // Once the window is there to hear of its end.
};

}  // namespace qarv::comms
