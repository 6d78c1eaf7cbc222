// A second PC for a journey: a Wine prefix of its own with its own copy of the suite, joined to this one by a
// null-modem cable between two COM ports.
#pragma once

#include <optional>

#include "tests/rig/session.h"

namespace qarv::rig {

struct PeerSetup {
    int portHere = 0;   // Listed on this PC.
    int portThere = 0;  // As the peer's command line names it.
    // A folder under this PC's C:\ whose copy is the peer's C:\. Files ending in .reg at its top are imported into
    // the peer's registry before the program starts.
    std::string drive;
    std::string command;  // A program of the suite and its arguments.
    // The first frame from the peer that holds these bytes arrives with one of them changed, or, when the cable is
    // to be cut there, neither it nor anything after it arrives.
    std::optional<Bytes> spoilFrameHolding;
    bool cutThere = false;
};

class PeerPc {
public:
    // Returns once the peer's program has been started and the cable is plugged in.
    explicit PeerPc(const PeerSetup& setup);
    // Stops the peer and takes its prefix away.
    ~PeerPc();

    // Unplugs the cable and stops the peer; returns whether a frame was spoilt on the way.
    [[nodiscard]] bool Unplug();

private:
    int portHere_;
    SessionLink link_;
    bool plugged_ = true;
};

}  // namespace qarv::rig
