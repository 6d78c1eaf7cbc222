// The far end of a COM port, where a device would be. The port is a pty, and is there for as long as the cable is.
#pragma once

#include <atomic>

#include "tests/rig/session.h"

namespace qarv::rig {

// One thread may read while another writes. Unlike Windows, Wine lets a port be opened twice.
class Cable {
public:
    explicit Cable(int portNumber);
    ~Cable();

    // What the program has sent, as soon as there is anything; nothing when the time runs out.
    [[nodiscard]] Bytes Read(Milliseconds within);
    void Write(ByteView bytes) const { link_.Send(bytes); }

    // The rate that the port was set to when the bytes last read came through.
    [[nodiscard]] unsigned Baud() const { return baud_; }

private:
    Bytes ReceiveChunk();

    int portNumber_;
    SessionLink link_;
    std::atomic<unsigned> baud_ = 0;
};

// Has the system list a port, or no longer. Listed without a cable, it is a port that does not open.
void SetPortListed(int portNumber, bool listed);

// Every test starts like this.
void RemoveAllPorts();

}  // namespace qarv::rig
