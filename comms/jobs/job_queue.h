// The queue of logger jobs: one runs, one more may wait, and a third is refused. The activities that hold the port
// outside the queue (a logger setup, a handheld download, the serial monitor) are refused while anything holds it,
// and jobs wait behind them.
#pragma once

#include <optional>

#include "comms/jobs/job.h"

namespace qarv::comms {

enum class QueueDecision {
    Start,   // Run it now.
    Wait,    // It starts at a tick of the retry timer once the port is free.
    Refuse,  // Answer 401.
};

enum class PortActivityKind { Setup, Handheld, SerialMonitor };

// Main thread only.
class JobQueue {
public:
    // On Start the caller runs the job itself; on Wait the queue keeps it.
    [[nodiscard]] QueueDecision Queue(const CommsJob& job);

    // The retry timer's tick: the waiting job, when the port is free. It then counts as running.
    [[nodiscard]] std::optional<CommsJob> TakeWaitingJob();

    // A job, setup, handheld download or monitor ended (WM_USER+111).
    void PortReleased();

    // An activity outside the queue wants the port.
    [[nodiscard]] bool BeginActivity(PortActivityKind kind);

    [[nodiscard]] bool JobWaiting() const { return waiting_.has_value(); }

private:
    bool running_ = false;
    std::optional<CommsJob> waiting_;
};

}  // namespace qarv::comms
