// The job sequence of a packet logger: a planner that sends the next batch of reads and writes for the job's remaining
// actions, and a step machine that takes the replies of each batch. The logger is addressed table by table: writing a
// table's number at address 0 selects it, and every other address lies in the selected table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/file_system.h"
#include "common/formats/data_file.h"
#include "common/formats/dates.h"
#include "comms/files/channel_file_list.h"
#include "comms/jobs/worker.h"

namespace qarv::comms {

// The texts of a channel file's failures, by their ids.
enum class PacketFileMessage {
    CannotCreate = 374,
    CannotReadHeader = 375,
    StrategyDiffers = 376,
    IntervalDiffers = 377,
    RangeDiffers = 378,
    HeaderWriteFailed = 379,
    OffsetDiffers = 380,
    CannotFindEnd = 381,
    GapWriteFailed = 382,
    CannotOpen = 383,
    AppendEndNotFound = 384,
    GapTooLong = 410,  // The file would grow past what the data file library reads.
};

struct PacketEngineContext {
    Link& link;
    JobControl& control;
    JobReplies& replies;
    FileSystem& files;
    std::string programFolder;
    ChannelFileList& channelFiles;
    std::string siteName;  // For new files' headers.
    int maxTable = 7;      // The highest table asked for when the image has none.
};

// Times of the channel being downloaded, for the progress window.
struct PacketSpan {
    DateTime loggerDataStart;
    DateTime fileDataStart;
    DateTime fileDataEnd;
    DateTime loggerDataEnd;
};

class PacketEngine final : public StepMachine {
public:
    explicit PacketEngine(PacketEngineContext context);

    // PacketPlanStep: with restartChannels the walk of the image's tables starts again.
    void Plan(bool restartChannels) override;
    // PacketReplyStep.
    void Process() override;

    // Where the current table's samples go, for the time stamp before its oldest one: the bytes of them that the file
    // already holds, or none on failure (which the progress window is told of).
    [[nodiscard]] std::optional<std::uint32_t> BGDownloadData(ByteView stamp);
    // Appends the data of the last batch's replies; false when the channel must be given up.
    [[nodiscard]] bool AppendChannelData();

    [[nodiscard]] const PacketSpan& Span() const { return span_; }
    [[nodiscard]] bool MemoryProblem() const { return memoryProblem_; }
    [[nodiscard]] const std::string& WritingFile() const { return writingFile_; }

private:
    struct AskedRead {
        std::uint16_t address = 0;
        std::uint8_t count = 0;
    };
    // A table whose reads or writes are in the batch: its number, and the number of its requests after its select.
    struct TableInBatch {
        std::uint8_t number = 0;
        std::size_t requests = 0;
    };

    [[nodiscard]] bool Select(std::uint8_t table);
    [[nodiscard]] bool Write(std::uint16_t address, ByteView data);
    [[nodiscard]] bool WriteByte(std::uint16_t address, std::uint8_t value);
    [[nodiscard]] bool Read(std::uint16_t address, std::uint8_t count);
    [[nodiscard]] bool ReadSpread(std::uint16_t address, std::size_t count, std::size_t most);
    void Send(JobStep step);
    void SendOrFail(bool queued, JobStep step);
    void FailJob();
    void Continue(bool reloadImage = false);

    void Contact();
    [[nodiscard]] bool PlanProfileWrite();
    void PlanTableReads();
    [[nodiscard]] bool PlanDataTable();
    void PlanStop();
    [[nodiscard]] bool PlanTableWrites();
    void PlanClock();

    void WriteTableToLogger(const LoggerTable& table);
    void AddTableWrite(const LoggerTable& table, std::uint16_t address, std::size_t count,
                       std::optional<std::uint16_t> from = std::nullopt);

    void TakeTableWrites();
    void TakeClock();
    void TakeTableHeaders();
    void TakeTables();
    void TakeProfile();
    void FinishTableRead();
    void TakeDataTableHeader();
    void TakeTimeStamp();
    void ReadData();
    void TakeData();
    void PassOver(bool failed);
    void Close();

    [[nodiscard]] LoggerTable* Current();
    // The time of a data table's oldest sample, from the one that its stamp gives: an outlet's is moved to end where
    // its inlet or the logger's clock ends.
    [[nodiscard]] DateTime DataStart(const LoggerTable& table, DateTime start, std::uint16_t interval,
                                     std::int64_t samples);
    // The channel's new file, with its header and no samples; 0, or none on failure.
    [[nodiscard]] std::optional<std::uint32_t> CreateChannelFile(const DataFileHeader& header);
    // The channel's file, which must agree with the expected header and take the samples of a table of that type, ready
    // for the samples from its start: the bytes of them it holds already, or none on failure.
    [[nodiscard]] std::optional<std::uint32_t> ContinueChannelFile(const DataFileHeader& expected,
                                                                   std::uint8_t tableType);
    void ChannelFailure(PacketFileMessage message);
    void MarkChannelWritten();
    [[nodiscard]] DateTime AlignToInterval(DateTime time, std::uint16_t interval) const;
    [[nodiscard]] DateTime StampTime(ByteView stamp) const;

    PacketEngineContext context_;
    CommsState& state_;
    std::size_t currentTable_ = 0;  // Index into the image's tables.
    std::vector<TableInBatch> batch_;
    std::vector<AskedRead> asked_;
    std::uint16_t dataStart_ = 0;
    std::uint8_t readCount_ = 0;
    std::int64_t clockOffset_ = 0;  // The logger's clock less the PC's, in seconds.
    std::optional<DateTime> lastInletEnd_;
    bool memoryProblem_ = false;
    std::string writingFile_;
    PacketSpan span_;
    bool writesDropped_ = false;  // A table write did not fit in its batch.
    bool stoppedByJob_ = false;   // This job has stopped the logger.
};

}  // namespace qarv::comms
