// The serial monitor ("QARV Lite Monitor"): a window with its own message loop on the calling thread, a reader
// thread on the port, and on demand the GSM modem information, which borrows the port from the reader.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "comms/link/link.h"

namespace qarv::comms {

struct MonitorContext {
    Link& link;
    SerialPorts& ports;
    int position = 0;                        // In the list of COM ports, as last kept.
    std::function<void(int position)> keep;  // The position when the user leaves.
    std::string programFolder;               // Where the list of service providers may be.
    // The rate shown, by index, from one monitor to the next: a port rate that the list lacks leaves it as it was.
    int& baudIndex;
};

// Runs the monitor until the user leaves it; false when it could not start (the user was told why).
bool SerialMonitor(HWND owner, const MonitorContext& context);

}  // namespace qarv::comms
