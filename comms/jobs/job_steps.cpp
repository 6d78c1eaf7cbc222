#include "comms/jobs/job_steps.h"

#include <tuple>

#include "comms/jobs/job.h"

namespace qarv::comms {

int LoggerYear(int twoDigits, int pcYear) {
    for (int century = 1800; century <= 2400; century += 100) {
        if (century + twoDigits > pcYear - 50) return century + twoDigits;
    }
    const int year = twoDigits + 1900;
    return year < 1980 ? year + 100 : year;
}

void AbandonLaterActions(CommsState& state) {
    constexpr std::uint16_t kRisky = job::kStopLogging | job::kControlStop | job::kStartLogging;
    if ((state.jobActions & kRisky) == 0) return;
    state.jobActions &= ~(kRisky | job::kWriteTables | job::kSetClock);
    state.outcome = CommsState::Outcome::Failed;
}

void SendEndingText(Link& link) {
    if (link.State().requests.AddText("")) std::ignore = link.SendCommandList();
}

}  // namespace qarv::comms
