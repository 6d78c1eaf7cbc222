// What the step machines of both protocols share: reading a logger's two-digit years, holding back the actions that
// would lose data once a channel could not be saved, and the empty line that some jobs end with.
#pragma once

#include "comms/core/state.h"
#include "comms/link/link.h"

namespace qarv::comms {

// The two-digit years of a logger: the first century that puts it later than 50 years before the PC's year.
[[nodiscard]] int LoggerYear(int twoDigits, int pcYear);

// A channel's data did not all reach its file: stopping, clearing or restarting the logger would lose them. When the
// job asks for any of these, it does none of its later actions and fails.
void AbandonLaterActions(CommsState& state);

// Queues and sends the empty text line that ends a job whose code asks for it. A text line never gets an accepted
// reply, so its list always counts as failed: it is the job's last act, and nothing acts on how it went.
void SendEndingText(Link& link);

}  // namespace qarv::comms
