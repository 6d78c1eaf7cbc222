#include "comms/jobs/job_queue.h"

namespace qarv::comms {

QueueDecision JobQueue::Queue(const CommsJob& job) {
    if (!running_) {
        running_ = true;
        return QueueDecision::Start;
    }
    if (!waiting_) {
        waiting_ = job;
        return QueueDecision::Wait;
    }
    return QueueDecision::Refuse;
}

std::optional<CommsJob> JobQueue::TakeWaitingJob() {
    if (running_ || !waiting_) return std::nullopt;
    running_ = true;
    std::optional<CommsJob> job = std::move(waiting_);
    waiting_.reset();
    return job;
}

void JobQueue::PortReleased() {
    running_ = false;
}

bool JobQueue::BeginActivity(PortActivityKind /*kind*/) {
    if (running_) return false;
    running_ = true;
    return true;
}

}  // namespace qarv::comms
