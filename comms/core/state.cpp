#include "comms/core/state.h"

namespace qarv::comms {

void InitPortState(CommsState& state, int portNumber, unsigned baud) {
    state.comPortNumber = portNumber;
    state.baudRate = baud;
    state.currentBaud = baud;
    state.port.reset();
    state.result = ListResult::None;
    state.step = JobStep::None;
    state.protocol = Protocol::Packet;
    state.loggerId = 0;
    state.jobActions = 0;
    state.jobActionsReceived = 0;
    state.sessionFlags = 0;
    state.requestedBaud = 0;
    state.requests.Reset(0);
    state.replies.Clear();
    state.traffic = {};
    state.cancelRequested = false;
    state.idText.clear();
    state.deviceName.clear();
    std::fill(state.notepad.begin(), state.notepad.end(), 0);
}

void ResetJobResult(CommsState& state) {
    state.result = ListResult::None;
    state.loggerId = 0;
    state.step = JobStep::None;
}

}  // namespace qarv::comms
