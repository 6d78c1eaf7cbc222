#include "comms/jobs/worker.h"

#include <fmt/format.h>

#include "comms/files/working_image.h"
#include "comms/link/detection.h"

namespace qarv::comms {

namespace {

ProtocolFamily FamilyOf(Protocol protocol) {
    switch (protocol) {
        case Protocol::Vsk: return ProtocolFamily::Vsk;
        case Protocol::VskGsm: return ProtocolFamily::VskGsm;
        default: return ProtocolFamily::Packet;
    }
}

}  // namespace

bool Worker::LoadImage() {
    CommsState& state = context_.link.State();
    state.image = LoadLoggerImage(context_.files, context_.programFolder);
    if (!state.image) return false;
    const bool readsTables = (state.jobActions & job::kReadTables) != 0;
    switch (CheckImageFamily(*state.image, FamilyOf(state.protocol), readsTables)) {
        case ImageFit::Fits: return true;
        case ImageFit::StartEmpty: state.image = LoggerImage{}; return true;
        case ImageFit::Refuse: state.image.reset(); return false;
    }
    return false;
}

void Worker::StartJob(bool reloadImage, bool restartChannels) {
    CommsState& state = context_.link.State();
    if (reloadImage && !LoadImage()) {
        // A job must not go on from an image that it could not read; it fails, and says so.
        state.outcome = CommsState::Outcome::Failed;
        state.step = JobStep::None;
        state.result = ListResult::None;
        return;
    }
    if (machine_ != nullptr) machine_->Plan(restartChannels);
}

void Worker::ContinueJob() {
    if (machine_ != nullptr) machine_->Process();
}

void Worker::Fail() {
    CommsState& state = context_.link.State();
    state.sessionFlags &= static_cast<std::uint16_t>(~session::kContacted);
    if (state.step != JobStep::None) {
        state.outcome = CommsState::Outcome::Failed;
        context_.link.Events().ToProgressWindow(progress::kFailed, state.loggerId);
        state.step = JobStep::None;
    }
    state.image.reset();
}

void Worker::Run(const CommsJob& job) {
    Link& link = context_.link;
    CommsState& state = link.State();
    state.cancelRequested = false;
    state.requests.Reset(0);
    state.dataWritten = false;
    state.channelFailed = false;
    state.shown = {};
    state.packetBytesTotal = 0;
    state.packetBytesLeft = 0;
    state.outcome = CommsState::Outcome::None;
    link.Log().Write(fmt::format("Local Comms Thread Start - T={}, P={}", job.requestId, state.loggerId));
    if (IsVsk(state.protocol)) {
        link.SetRts(false);
        link.Pause(200ms);
    }
    if (context_.fastDownload && state.baudRate == 1200) {
        state.requestedBaud = 9600;
        if (!ChangeLoggerBaud(link)) state.requestedBaud = 0;
    }

    state.jobActions = job.jobCode;
    state.jobActionsReceived = job.jobCode;
    if (state.loggerId == 0) {
        state.protocol = job.protocolFound;
        if (state.protocol == Protocol::None) {
            state.protocol = Protocol::Packet;
            state.outcome = CommsState::Outcome::Failed;
            End(job);
            return;
        }
    }
    link.Events().ToProgressWindow(progress::kJobTitle, 0);
    if ((state.sessionFlags & session::kContacted) != 0) context_.replies.Answer(Command::JobTalking, state.loggerId);
    StartJob(true, true);

    for (;;) {
        if (state.step == JobStep::None) break;
        if (state.result == ListResult::Done || state.step == JobStep::Closing) {
            ContinueJob();
        } else if (state.result != ListResult::None) {
            Fail();
            break;
        } else {
            break;  // The step machine stopped without sending.
        }
    }
    End(job);
}

void Worker::End(const CommsJob& job) {
    Link& link = context_.link;
    CommsState& state = link.State();
    if (IsVsk(state.protocol) && state.PortOpen()) {
        link.SetRts(true);
        link.Pause(200ms);
    }
    link.CloseComPort();

    const bool download = (state.jobActionsReceived & job::kDownloadData) != 0;
    const ChannelFileList& files = context_.channelFiles;
    const bool anyWritten = std::any_of(files.begin(), files.end(), [](const auto& entry) { return entry.written; });
    if (download) {
        if (anyWritten && !CopyImageToLgr(context_.files, context_.programFolder, files)) {
            link.Log().Write("LocalThreadHandler - Failed to copy the image to the site's file");
        }
        DeleteWorkingImage(context_.files, context_.programFolder);
    }
    state.traffic = {};
    link.Log().Write("Local Comms Thread Exiting");

    // A step machine that stopped without finishing did not do what was asked.
    if (state.outcome == CommsState::Outcome::None) state.outcome = CommsState::Outcome::Failed;
    const bool failed = state.outcome == CommsState::Outcome::Failed;
    link.Events().ToProgressWindow(progress::kRedraw, 0);
    if (download && !files.empty() && !failed) {
        link.Events().ToProgressWindow(anyWritten ? progress::kDataWritten : progress::kNoData, 0);
    }
    // One answer, once the site's files are as they stay; then the other programs hear of the new data.
    if (failed) {
        if (job.protocolFound == Protocol::None) link.Events().ToProgressWindow(progress::kFailed, 0);
        context_.replies.Answer(Command::JobFailed, state.loggerId);
    } else if (state.outcome == CommsState::Outcome::Done) {
        context_.replies.Answer(Command::JobDone, state.loggerId);
    }
    if (state.dataWritten) {
        context_.replies.Broadcast(Command::DataSaved, DataSavedParam{state.loggerId, DataSource::Cable}.Pack());
    }
    state.step = JobStep::None;
    state.result = ListResult::None;
    state.jobActions = 0;
    state.image.reset();
}

}  // namespace qarv::comms
