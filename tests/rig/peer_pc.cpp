#include "tests/rig/peer_pc.h"

#include "tests/rig/cable.h"

namespace qarv::rig {
namespace {

std::string Arguments(const PeerSetup& setup) {
    std::string spoil = "-";
    if (setup.spoilFrameHolding) {
        spoil = setup.cutThere ? "cut:" : "";
        for (const std::uint8_t byte : *setup.spoilFrameHolding) spoil += fmt::format("{:02x}", byte);
    }
    return fmt::format("{} {} {} {} {}", setup.portHere, setup.portThere, setup.drive, spoil, setup.command);
}

}  // namespace

PeerPc::PeerPc(const PeerSetup& setup) : portHere_(setup.portHere), link_("peer", Arguments(setup)) {
    std::ignore = link_.Receive(std::string_view("ready\n").size());
    SetPortListed(portHere_, true);
}

PeerPc::~PeerPc() {
    if (plugged_) std::ignore = Unplug();
}

bool PeerPc::Unplug() {
    plugged_ = false;
    SetPortListed(portHere_, false);
    return link_.HangUp() == "spoilt\n";
}

}  // namespace qarv::rig
