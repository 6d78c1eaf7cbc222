// What happens to a job between its request and its worker: the port search, the site details of a download,
// opening the port and handing over. The windows and threads it needs are behind JobStartHooks.
#pragma once

#include <atomic>

#include "common/formats/commands.h"
#include "comms/jobs/job.h"
#include "comms/jobs/port_search.h"

namespace qarv::comms {

class JobStartHooks : public SearchObserver {
public:
    // Asks for the site details of a download; false when there are none or the user cancelled.
    [[nodiscard]] virtual bool SiteDetails(const CommsJob& job) = 0;
    virtual void CloseSearchDialog() = 0;
    // Starts the worker (and the progress window) on the prepared session.
    [[nodiscard]] virtual bool StartWorker(const CommsJob& job) = 0;
    // Starts the thread of a logger setup request.
    [[nodiscard]] virtual bool StartSetup(Requester /*requester*/) { return false; }
    virtual void Answer(const CommsJob& job, Command code) = 0;
    // WM_USER+111: the queue may start the waiting job.
    virtual void PortReleased() = 0;
    virtual void SaveSettings() = 0;
};

struct JobStartContext {
    CommsState& state;
    Link& link;
    SerialPorts& ports;
    PortSearch& search;
    std::atomic<int>& lastPort;
    unsigned baud = 1200;  // What ports are opened with.
};

// The job start thread's work; it owns the job.
void RunJobStart(const JobStartContext& context, CommsJob job, JobStartHooks& hooks);

// The setup request's search, before its thread takes over. It gives no answer when no logger is found.
void RunSetupStart(const JobStartContext& context, Requester requester, JobStartHooks& hooks);

// The session as the worker takes it over.
void PrepareWorkerState(CommsState& state, const CommsJob& job);

}  // namespace qarv::comms
