// The job sequence of a VSK logger: a planner that queues the next batch of commands for the job's remaining
// actions, and a step machine that takes the replies of each batch. A job reads the logger's identity and notepad,
// then reads its tables, downloads its channels, stops it, writes changed tables, sets its clock and starts it, as its
// job code asks.
#pragma once

#include <functional>
#include <memory>

#include "common/base/file_system.h"
#include "comms/core/debug_log.h"
#include "comms/files/channel_file_list.h"
#include "comms/files/vsk_channel_file.h"
#include "comms/jobs/job_steps.h"
#include "comms/jobs/worker.h"

namespace qarv::comms {

// A firmware's feature bits and device name, by its identity text.
struct LoggerFeatures {
    std::uint32_t features = 0;
    std::string deviceName;
    bool known = false;  // The feature table has a definition for the logger.
};
using FeatureLookup = std::function<LoggerFeatures(std::string_view idText)>;

// The same lookup, telling the debug log what the feature table knew of each logger it was asked about.
[[nodiscard]] FeatureLookup LoggedFeatureLookup(DebugLog& log, FeatureLookup lookup);

// Feature bits that the engine reads.
namespace feature {
inline constexpr std::uint32_t kMemoryMirror180 = 0x01;  // The block at 0x180 is written with the memory table.
inline constexpr std::uint32_t kPartialDownload = 0x10;
}  // namespace feature

struct VskEngineSettings {
    std::string vskIdField = "QARV ID";  // The notepad field that holds the logger's number.
    bool ambritIndex = false;
    std::uint32_t maxDaysToDownload = 0;  // 0: no cap.
};

struct VskEngineContext {
    Link& link;
    JobControl& control;
    JobReplies& replies;
    FileSystem& files;
    std::string programFolder;
    ChannelFileList& channelFiles;
    std::string siteName;  // For new files' headers.
    FeatureLookup features;
    VskEngineSettings settings;
};

class VskEngine final : public StepMachine {
public:
    explicit VskEngine(VskEngineContext context);
    ~VskEngine() override;

    // PlanDownloadRequests.
    void Plan(bool restartChannels) override;
    // EP_ProcessSeq.
    void Process() override;

    // The site number that the notepad names, 0 for none.
    [[nodiscard]] static std::uint16_t SiteNumberIn(ByteView notepad, std::uint8_t address, std::string_view idField);

private:
    void Send(JobStep step);
    [[nodiscard]] bool Read(std::uint16_t address, std::uint8_t count);
    [[nodiscard]] bool Write(std::uint16_t address, ByteView data);
    [[nodiscard]] bool AddCommand(ByteView command, std::size_t replyBudget, RequestKind kind = RequestKind::Summed);
    [[nodiscard]] std::optional<Bytes> SendAtOnce(ByteView command, std::size_t replyBudget);
    // A command that the batch sent after it checks: a logger that did not take it does not answer that one either.
    void SendAheadOfBatch(ByteView command);
    [[nodiscard]] char TypeLetter() const;

    void Contact();
    [[nodiscard]] bool PlanCounters();
    [[nodiscard]] bool PlanProfiles();
    [[nodiscard]] bool PlanTableReads();
    [[nodiscard]] bool PlanChannel();
    [[nodiscard]] bool PlanTableWrites();
    [[nodiscard]] bool PlanClock();
    [[nodiscard]] bool PlanStart();
    void PlanClose();

    void TakeVersion();
    void TakeIdentityAndNotepad();
    void TakeTableReads();
    void TakeProfiles();
    void KeepImage(const LoggerImage& image);
    void TakeFirstBlock();
    void RequestBlocks();
    void TakeBlocks();
    void TakeCounters();
    void FailJob();
    void ReportOutcome();
    void Close();
    void NextChannel(bool failed);
    void ChannelAppended();
    [[nodiscard]] std::uint32_t DaysToRead();
    // Queues the writes of one changed table; false when they did not all fit in the batch.
    [[nodiscard]] bool QueueTableWrite(const LoggerTable& table);

    VskEngineContext context_;
    CommsState& state_;
    std::unique_ptr<VskChannelFile> channel_;
    std::uint8_t blockToggle_ = 1;
    std::uint8_t lastKind_ = 0;  // The input type of the channel last prepared.
};

}  // namespace qarv::comms
