// Which setup menu a logger gets, by its protocol and the type letter of its identity.
#pragma once

#include <string_view>

#include "comms/core/state.h"

namespace qarv::comms {

enum class SetupMenu { Kestrog4, Kestrog3, Ambrit, Ombrel, None };

[[nodiscard]] SetupMenu ChooseSetupMenu(Protocol protocol, std::string_view idText);

}  // namespace qarv::comms
