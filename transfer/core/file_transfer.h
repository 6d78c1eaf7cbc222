// Copies one channel data file into the sibling store under a chosen site id: creates the store's file, or appends
// only what is newer than it, with the gap filled by missing values; then merges the logger image into the store's.
// Times are counted in 64-bit tenths of a second, so that neither intervals of a fraction of a second nor long files
// lose or repeat a record.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/base/profile.h"
#include "common/formats/data_file.h"
#include "transfer/core/source.h"

namespace qarv::transfer {

enum class TransferStatus : int {
    Pending = 0,
    Communicating = 1,
    ReadingData = 2,
    ReadingImage = 3,
    Completed = 10,
    Failed = -1,
};

// The error kinds of a transfer, as the progress page shows them.
enum TransferError : int {
    kNoError = 0,
    kLinkNotHad = 101,
    kNoStartReply = 102,
    kNoFolder = 103,
    kNoBracket = 104,
    kNoChannel = 105,
    kNoLengthReply = 106,
    kLengthRefused = 107,
    kStrategyInvalid = 108,
    kEventTailBroken = 109,
    kEventTailUnread = 110,
    kTargetNotWritten = 111,
    kStrategiesDiffer = 112,
    kRatesDiffer = 113,
    kRangesDiffer = 114,
    kOffsetsDiffer = 115,
    kSamplesUnread = 116,
    kEventsUnread = 118,
    kNoImageLengthReply = 120,
    kImageLengthRefused = 121,
    kNoImageMemory = 122,
    kImageUnread = 123,
    kGapTooLong = 124,  // The target would grow past what the data file library reads.
};

// The store's folders, from the WIN.INI section "qarv directories".
struct StoreFolders {
    std::string data;    // datfiles
    std::string images;  // lgrfiles
};
[[nodiscard]] StoreFolders ReadStoreFolders(const Profile& winIni);

// "0017_03.dat" in the data folder.
[[nodiscard]] std::string TargetPath(const StoreFolders& folders, int siteId, int channel);

// The channel in a name such as "Main Street(03).DAT": at most two digits after the last opening bracket.
[[nodiscard]] std::optional<int> ChannelOfName(std::string_view name);

// "Main Street.LGR" beside "Main Street(03).DAT".
[[nodiscard]] std::string SourceImagePath(std::string_view dataFilePath);

enum class CommentKind { NoNewData, Transferred, TransferredWithGap };

struct TransferComment {
    CommentKind kind = CommentKind::NoNewData;
    DateTime from;
    DateTime to;
};

// "%02d:%02d:%02d %2d %3.3s %04d" fields, filled from and to, as the resource texts have them.
[[nodiscard]] std::string FormatComment(const TransferComment& comment, std::string_view noNewData,
                                        std::string_view transferred, std::string_view withGap);

// What the windows and the other programs are told while a file is transferred.
class TransferEvents {
public:
    virtual ~TransferEvents() = default;
    virtual void Status(TransferStatus status) = 0;

    // A data-changed (100) and a data-saved (809) command to all programs.
    virtual void DataChanged(std::uint32_t parameter) = 0;
    virtual void DataSaved(std::uint32_t parameter) = 0;
};

struct TransferJob {
    std::string sourcePath;  // The data file's full path on the source.
    int siteId = 0;
};

struct TransferResult {
    int error = kNoError;
    bool stopped = false;  // The link stopped: nothing is to be shown.
    TransferComment comment;
};

[[nodiscard]] TransferResult TransferFile(const TransferJob& job, Source& source, FileSystem& store,
                                          const StoreFolders& folders, TransferEvents& events);

// The record size of the strategies that a transfer accepts; 0 for the others.
[[nodiscard]] std::size_t TransferRecordSize(Strategy strategy);

// The month as "Jan" to "Dec"; empty outside 1 to 12.
[[nodiscard]] std::string_view MonthName(int month);

}  // namespace qarv::transfer
