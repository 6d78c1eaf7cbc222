// The comms handler's settings, as it reads them at its start.
#pragma once

#include <string>

#include "common/base/clock.h"

namespace qarv::comms {

// What the handler learns as it works, and saves for next time.
struct LocalSettings {
    int lastPort = 0;     // Searched first; 0 for none.
    int monitorPort = 0;  // A position in the list of ports.
    std::uint8_t lastProtocol = 0;
    std::string dataDirectory;  // Empty for the folder "data" beside the program.
};

struct CommsSettings {
    LocalSettings local;

    bool writeDebugInfo = false;
    bool useNewDialogs = true;          // A job shows its progress window.
    Milliseconds interPacketTimeout{};  // A pause after each accepted reply.
    bool kestrogHighFlow = false;

    std::string vskIdField = "QARV ID";  // The notepad field that holds a logger's number.
    std::uint16_t maxTable = 7;          // The highest table that is downloaded from a packet logger.
    bool ambritIndex = false;
};

// The cable of the handheld. Zeros mean that it has not been set up.
struct PsionIISettings {
    int port = 0;
    unsigned baud = 0;
};

}  // namespace qarv::comms
