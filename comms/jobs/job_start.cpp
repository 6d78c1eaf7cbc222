#include "comms/jobs/job_start.h"

namespace qarv::comms {

namespace {

constexpr Milliseconds kDialogCloses = 300ms;

void UseFoundPort(const JobStartContext& context, const FoundLogger& found, JobStartHooks& hooks) {
    CommsState& state = context.state;
    InitPortState(state, found.port, context.baud);
    state.loggerAddress = found.address;
    state.protocol = found.protocol;
    state.idText = found.idText;
    if (found.fromFullSearch) hooks.SaveSettings();
}

}  // namespace

void PrepareWorkerState(CommsState& state, const CommsJob& job) {
    ResetJobResult(state);
    state.result = ListResult::None;
    state.loggerId = job.requestId;
    state.step = JobStep::None;
    state.requests.Reset(0);
    state.replies.Clear();
}

void RunJobStart(const JobStartContext& context, CommsJob job, JobStartHooks& hooks) {
    CommsState& state = context.state;
    const auto fail = [&] {
        hooks.Answer(job, Command::JobFailed);
        hooks.PortReleased();
    };
    const std::optional<FoundLogger> found = context.search.Find(context.lastPort, hooks);
    if (!found) {
        fail();
        return;
    }
    job.portFound = found->port;
    job.protocolFound = found->protocol;
    UseFoundPort(context, *found, hooks);

    if ((job.jobCode & job::kDownloadData) != 0) {
        if (!hooks.SiteDetails(job)) {
            InitPortState(state, 0, context.baud);
            hooks.CloseSearchDialog();
            context.link.Pause(kDialogCloses);
            fail();
            return;
        }
        hooks.CloseSearchDialog();
        context.link.Pause(kDialogCloses);
    } else {
        hooks.CloseSearchDialog();
    }

    if (!context.link.SetupComPort(context.ports)) {
        fail();
        return;
    }
    state.protocol = found->protocol;
    PrepareWorkerState(state, job);
    if (!hooks.StartWorker(job)) {
        context.link.CloseComPort();
        fail();
        return;
    }
    context.lastPort = found->port;
}

void RunSetupStart(const JobStartContext& context, Requester requester, JobStartHooks& hooks) {
    const std::optional<FoundLogger> found = context.search.Find(context.lastPort, hooks);
    if (!found) {
        hooks.PortReleased();
        return;
    }
    UseFoundPort(context, *found, hooks);
    context.lastPort = found->port;
    hooks.CloseSearchDialog();
    context.link.Pause(kDialogCloses);
    if (!hooks.StartSetup(requester)) hooks.PortReleased();
}

}  // namespace qarv::comms
