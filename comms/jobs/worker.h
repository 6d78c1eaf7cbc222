// The worker's sequencing of one job: it starts the protocol's step machine, keeps it going while its request lists
// go through, and ends the job: closes the port, keeps the image with the site's files, and gives the requester one
// final answer.
#pragma once

#include <functional>

#include "common/base/file_system.h"
#include "common/formats/commands.h"
#include "comms/files/channel_file_list.h"
#include "comms/jobs/job.h"
#include "comms/link/link.h"

namespace qarv::comms {

// Where the answers of a job go: to its requester, and to every program.
class JobReplies {
public:
    virtual ~JobReplies() = default;
    virtual void Answer(Command code, std::uint16_t loggerId) = 0;
    virtual void Broadcast(Command code, std::uint32_t param) = 0;
};

// What a step machine may ask of the worker.
class JobControl {
public:
    virtual ~JobControl() = default;
    // Plans the next batch; with reloadImage the image is loaded again first (the logger's number has changed).
    virtual void StartJob(bool reloadImage, bool restartChannels) = 0;
    // Takes the replies of the batch just sent, or runs the closing step.
    virtual void ContinueJob() = 0;
};

class StepMachine {
public:
    virtual ~StepMachine() = default;
    virtual void Plan(bool restartChannels) = 0;
    virtual void Process() = 0;
};

// The progress window's codes of message 1020 that the worker sends.
namespace progress {
inline constexpr std::uint32_t kRedraw = 0;
inline constexpr std::uint32_t kIdentity = 114;
inline constexpr std::uint32_t kContacting = 115;
inline constexpr std::uint32_t kChannelAppended = 116;
inline constexpr std::uint32_t kJobTitle = 117;
inline constexpr std::uint32_t kNoData = 118;
inline constexpr std::uint32_t kDataWritten = 119;
inline constexpr std::uint32_t kTableRefused = 121;  // With the number of the table that the logger refused.
inline constexpr std::uint32_t kDone = 400;
inline constexpr std::uint32_t kFailed = 401;
}  // namespace progress

struct WorkerContext {
    Link& link;
    FileSystem& files;
    std::string programFolder;
    ChannelFileList& channelFiles;
    JobReplies& replies;
    bool fastDownload = false;  // A logger found at 1200 baud is asked to talk at 9600.
};

class Worker final : public JobControl {
public:
    explicit Worker(WorkerContext context) : context_(std::move(context)) {}

    void SetStepMachine(StepMachine& machine) { machine_ = &machine; }

    // Carries the job from the open port to its end. The port is closed afterwards.
    void Run(const CommsJob& job);

    void StartJob(bool reloadImage, bool restartChannels) override;
    void ContinueJob() override;

private:
    [[nodiscard]] bool LoadImage();
    void Fail();
    void End(const CommsJob& job);

    WorkerContext context_;
    StepMachine* machine_ = nullptr;
};

}  // namespace qarv::comms
