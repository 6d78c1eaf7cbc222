#include "comms/tools/setup_menu.h"

namespace qarv::comms {

SetupMenu ChooseSetupMenu(Protocol protocol, std::string_view idText) {
    switch (protocol) {
        case Protocol::Packet: return SetupMenu::Kestrog4;
        // Only a capital U: the type letters are case-sensitive.
        case Protocol::Vsk: return !idText.empty() && idText.front() == 'U' ? SetupMenu::Ambrit : SetupMenu::Kestrog3;
        case Protocol::VskGsm: return SetupMenu::Ombrel;
        case Protocol::None: break;
    }
    return SetupMenu::None;
}

}  // namespace qarv::comms
