// The site details of a download: what the logger names, and the dialogs in which the user confirms or changes the
// site name, the names of the channel files and what becomes of the files that exist. They run in the job start
// thread, before the worker opens the port.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "comms/files/channel_file_list.h"
#include "comms/jobs/job.h"
#include "comms/link/link.h"

namespace qarv::comms {

struct SiteDetailsContext {
    CommsState& state;  // Prepared for the port found.
    Link& link;
    SerialPorts& ports;
    FileSystem& files;
    std::string programFolder;
    std::string& dataDirectory;  // The setting; choosing a data file moves it to that file's folder.
    int maxTable = 7;
    ChannelFileList& channelFiles;  // What the download writes into.
    std::string& siteName;          // For the headers of new files.
    HWND owner = nullptr;           // Of the dialogs, when the requester is no window.
    std::function<void()> closeSearchDialog;
};

// False when the logger did not answer, or the user cancelled the download.
[[nodiscard]] bool RunSiteDetails(SiteDetailsContext& context, const CommsJob& job);

}  // namespace qarv::comms
