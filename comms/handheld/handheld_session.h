// One handheld download from start to end: the port, the user's choice of flow and folder, the channels received,
// and in the MANUAL flow the list of files that wait for their names.
#pragma once

#include "comms/handheld/handheld_receiver.h"
#include "comms/handheld/received_files.h"

namespace qarv::comms {

class HandheldSessionHooks : public HandheldEvents {
public:
    // "Psion Data Download": the flow, and the folder, which the user may change. None when cancelled.
    [[nodiscard]] virtual std::optional<HandheldFlow> ChooseFlow(std::string& dataFolder) = 0;

    // A MANUAL channel joined the list of received files.
    virtual void OnFileListed() {}
};

struct HandheldPort {
    int number = 0;
    unsigned baud = 0;
};

enum class HandheldSessionEnd { PortNotOpened, Cancelled, Ended };

// Runs until the user cancels. The data folder is the program's "data" folder when the setting is empty.
HandheldSessionEnd RunHandheldSession(SerialPorts& ports, HandheldPort port, Clock& clock, FileSystem& files,
                                      DebugLog& log, const std::atomic<bool>& cancel, HandheldSessionHooks& hooks,
                                      ReceivedFiles& received, HandheldOptions options);

}  // namespace qarv::comms
