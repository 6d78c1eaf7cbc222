// The comms handler's hidden window, which serves the other programs' commands and ends the program when it goes.
#pragma once

#include "comms/app/about_box.h"
#include "comms/app/handheld_download.h"
#include "comms/app/tray.h"
#include "comms/core/comms_settings.h"
#include "comms/core/debug_log.h"
#include "win/window.h"

namespace qarv::comms {

class MainWindow : public win::Window {
public:
    MainWindow(DebugLog& log, CommsSettings settings);

    [[nodiscard]] bool Open();

private:
    void AnswerPing(std::uint32_t request) const;
    void ShutDown();

    DebugLog& log_;
    CommsSettings settings_;
    AboutBox aboutBox_;
    Tray tray_;
    HandheldDownload handheld_;
};

}  // namespace qarv::comms
