// A logger setup session (command 825): once the search has found the logger, it holds the port open while the
// setup menu that fits the logger is shown, and each menu button runs one tool as a modal dialog.
#pragma once

#include <functional>

#include "comms/app/tool_dialogs.h"

namespace qarv::comms {

struct SetupSessionContext {
    Link& link;
    SerialPorts& ports;
    FeatureLookup features;
    std::string idField;                         // The label of the logger ID in a notepad.
    std::atomic<HWND>* dialogInFront = nullptr;  // Hears the link's own notices.
    HWND owner = nullptr;                        // The window that asked.
    // The port is open for the session, or (0) free again: the tray says so.
    std::function<void(int)> portInUse;
};

// On the setup thread; returns once the menu has closed and the port is closed again.
void RunSetupSession(const SetupSessionContext& context);

// The command line of the logger settings program, as stored; empty when there is none.
void RunLoggerSettingsEditor();

}  // namespace qarv::comms
