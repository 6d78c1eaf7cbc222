// What the step machines of both protocols share: reading a logger's two-digit years, and holding back the actions
// that would lose data once a channel could not be saved.
#pragma once

#include "comms/core/state.h"

namespace qarv::comms {

// The two-digit years of a logger: the first century that puts it later than 50 years before the PC's year.
[[nodiscard]] int LoggerYear(int twoDigits, int pcYear);

// A channel's data did not all reach its file: stopping, clearing or restarting the logger would lose them. When the
// job asks for any of these, it does none of its later actions and fails.
void AbandonLaterActions(CommsState& state);

}  // namespace qarv::comms
