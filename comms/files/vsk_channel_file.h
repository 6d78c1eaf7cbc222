// Writes one channel of a VSK logger's memory into its channel data file: it opens or creates the file, checks that the
// file can take the new data and fills the gap up to it, then turns each block of the channel's stream into records.
// The handheld route sends the same stream, without its length, through the same steps.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/formats/channel_stream.h"
#include "common/formats/data_join.h"
#include "comms/core/debug_log.h"
#include "comms/files/channel_file_list.h"

namespace qarv::comms {

// The string that a failure shows to the user.
enum class DatMessage {
    IntervalTooLarge = 399,
    CannotCreate = 400,
    CannotAppend = 401,
    CannotRead = 402,
    RateDiffers = 403,
    TypeDiffers = 404,
    RangeDiffers = 405,
    NotADataFile = 406,
    CannotWrite = 407,
    NoFileEnd = 408,
    GapTooLong = 409,
};

enum class PrepareError {
    None = 0,
    IntervalOutOfRange = 1,
    CannotCreate = 2,
    HeaderWriteFailed = 3,
    HeaderReadFailed = 4,
    IntervalOrStrategyDiffer = 5,
    RangeDiffers = 6,
    EndNotFound = 7,
    GapWriteFailed = 8,
    LengthUnknown = 9,
    BadFirstBlock = 10,  // Too short for the channel's settings; nothing is shown but the log line.
    GapTooLong = 11,     // The file would grow past what the data file library reads.
};

struct PrepareResult {
    PrepareError error = PrepareError::None;
    std::optional<DatMessage> message;  // For the user, when there is one.

    // The samples at the head of the stream that the file already holds (or that do not count).
    std::uint64_t skippedSamples = 0;

    [[nodiscard]] bool Ok() const { return error == PrepareError::None; }
};

// What the download knows of the channel when its first block arrives.
struct VskChannel {
    unsigned loggerId = 0;
    std::string siteName;  // For a new file's header.
    int channelIndex = 0;  // From 0; its file is the list's entry for channel index + 1.
    ByteView notepad;      // The logger's, for the channel's units and scale.

    // The bytes that the blocks will bring, all told: from a logger the stream and its two length bytes, from a
    // handheld the data part that followed its length.
    std::uint32_t streamLength = 0;
    bool fromHandheld = false;
    int earliestYear = kEarliestHandheldYear;  // For the two-digit years of the stream.
    std::uint32_t features = 0;                // The logger's feature bits, which a broken block's log line gives.
};

// Shown while the channel is downloaded.
struct ChannelSpan {
    DateTime loggerDataStart;
    DateTime fileDataStart;
    DateTime loggerDataEnd;
    DateTime fileDataEnd;
};

class VskChannelFile {
public:
    VskChannelFile(FileSystem& files, DebugLog& log, ChannelFileList& list) : files_(files), log_(log), list_(list) {}

    // Takes the channel's first block, as it came, to read its settings; EP_AppendDAT then takes that block again.
    [[nodiscard]] PrepareResult EP_PrepareDAT(const VskChannel& channel, ByteView firstBlock);

    // Appends the records of the next block, the first one included. A failure leaves the file as it was before the
    // block; the channel cannot go on then.
    [[nodiscard]] bool EP_AppendDAT(ByteView block);

    // After the last block: an event file whose stream ended on a time mark gets the record that closes the series.
    [[nodiscard]] bool FinishEventFile();

    [[nodiscard]] std::optional<DatMessage> FailureMessage() const { return failure_; }
    [[nodiscard]] const ChannelSpan& Span() const { return span_; }
    [[nodiscard]] Strategy FileStrategy() const { return strategy_; }
    [[nodiscard]] std::uint32_t Remaining() const { return remaining_; }
    [[nodiscard]] bool DataWritten() const { return dataWritten_; }

private:
    PrepareResult Fail(PrepareError error, std::optional<DatMessage> message, std::string_view line);
    // A new file with the header wanted and no samples yet, written whole or not at all.
    PrepareResult CreateNew(const std::string& path, const DataFileHeader& wanted, const ChannelSettings& settings);
    PrepareResult PrepareExisting(File& file, const DataFileHeader& wanted, double perCount);
    PrepareResult Refused(JoinRefusal refusal, const DataFileHeader& file, std::uint64_t missing);
    void StartStream(const ChannelSettings& settings);
    void AddRecord(ByteWriter& out, ChannelRecord record);

    FileSystem& files_;
    DebugLog& log_;
    ChannelFileList& list_;

    VskChannel channel_;
    ChannelFileRecord* entry_ = nullptr;
    Strategy strategy_{};
    Tenths interval_{};
    DateTime fileStart_;
    int offsetShift_ = 0;
    std::uint64_t skip_ = 0;
    KnownEvents known_;  // The stream's first events that the file holds already.
    bool firstBlock_ = true;
    int blockNumber_ = 0;         // Of the block being appended, from 1.
    std::size_t headerSkip_ = 0;  // Bytes before the first value, in the first block.
    std::uint32_t remaining_ = 0;
    std::optional<ChannelStream> stream_;
    bool dataWritten_ = false;
    std::optional<DatMessage> failure_;
    ChannelSpan span_;
};

}  // namespace qarv::comms
