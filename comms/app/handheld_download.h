// The handheld cable download as the user sees it: the choice of flow and folder, the download window with its list
// of received channels, and in the MANUAL flow the file properties in which the received files get their names. The
// wire dialogue runs on a thread of its own; each window runs on its own thread too.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "comms/core/comms_settings.h"
#include "comms/core/debug_log.h"
#include "comms/handheld/received_files.h"

namespace qarv::comms {

struct HandheldDownloadContext {
    DebugLog& log;
    std::string programFolder;
    std::string idField = "QARV ID";
    HWND mainWindow = nullptr;  // Told by WM_USER+111 that the port is free again.
    // A folder that the user chose becomes that of all later downloads; called on the download's threads.
    std::function<void(const std::string&)> folderChosen;
    // Takes the port for the download; false while something else holds it. Main thread.
    std::function<bool()> takePort;
    // The port is open for the download, or (0) free again: the tray says so. Called on the download's thread.
    std::function<void(int)> portInUse;
};

class HandheldDownload {
public:
    explicit HandheldDownload(HandheldDownloadContext context);
    ~HandheldDownload();
    HandheldDownload(const HandheldDownload&) = delete;
    HandheldDownload& operator=(const HandheldDownload&) = delete;

    // Command 802 on the main thread, whose parameter is the requester's whole window: starts the download on the
    // handheld's port, or answers 401 while the port is held, by a job or by a download that runs already.
    void Request(HWND requester, PsionIISettings port, std::string dataFolder);

    [[nodiscard]] bool Active() const { return active_; }

private:
    class Session;

    [[nodiscard]] bool Start(HWND requester, PsionIISettings port, std::string dataFolder);
    void Run(HWND requester, PsionIISettings port, const std::string& dataFolder);

    HandheldDownloadContext context_;
    ReceivedFiles received_;  // Files not written stay for a later MANUAL download.
    std::unique_ptr<class PropertiesWindow> properties_;
    std::atomic<bool> active_ = false;
    std::atomic<bool> cancel_ = false;
    std::atomic<DWORD> threadId_ = 0;
    std::thread thread_;
};

}  // namespace qarv::comms
