// The identity that a VSK logger gives for "V", which each logger tool asks for before anything else.
#pragma once

#include <optional>
#include <string_view>

#include "comms/link/link.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

// Asks the logger who it is. The first four characters of the answer become the session's idText, and what the
// feature list knows of them its features, device name and version number. Empty when no answer, or a shorter one,
// came; the session is then as it was.
[[nodiscard]] std::optional<LoggerFeatures> IdentifyLogger(Link& link, const FeatureLookup& features);

}  // namespace qarv::comms
