// Receives the channels that a handheld sends over its cable, one after another, and appends each to a data file:
// in the AUTOMATIC flow at once to the file of its site and channel, in the MANUAL flow to a file of the handheld's
// name that the user renames later.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "common/base/clock.h"
#include "common/base/file_system.h"
#include "common/base/serial_port.h"
#include "comms/core/debug_log.h"
#include "comms/files/channel_file_list.h"
#include "comms/handheld/handheld_notepad.h"
#include "comms/handheld/wire_reader.h"

namespace qarv::comms {

// The outcome of one channel; its text is string 202 + the code.
enum class HandheldStatus {
    NoStatus = 0,
    Finished = 1,
    Cancelled = 2,
    NoFileName = 3,
    Timeout = 4,
    InvalidSiteId = 5,
    FailedToAppend = 6,
    ThresholdNotSupported = 7,
    RateOverAnHour = 8,
    FailedToCreate = 9,
    ErrorWritingHeader = 10,
    ErrorReadingHeader = 11,
    IntervalMismatch = 12,
    RangeMismatch = 13,
    ErrorSeekingEnd = 14,
    ErrorAppendingGap = 15,
    EventNotSupported = 16,
    StateNotSupported = 17,
    HiResEventNotSupported = 18,
};

// What the download is doing, as the download dialog shows it.
enum class HandheldStage { Idle, Waiting, GettingName, ReadingNotepad, GettingLength, FirstBlock, Data, Done };

// One received channel, as a row of the download dialog and an entry of the MANUAL list.
struct HandheldFile {
    HandheldStatus status = HandheldStatus::NoStatus;
    std::string handheldName;  // "DATA0101"
    std::string newFileName;   // The data file written, without its folder.
    std::string folder;        // Where it was written.
    std::string siteName;
    unsigned siteId = 0;
    int channel = 0;          // From 1.
    std::string channelName;  // As the row shows it.
    std::string measurand;    // As the file's header holds it.
    std::string notes;
};

class HandheldEvents {
public:
    virtual ~HandheldEvents() = default;
    virtual void OnStage(HandheldStage) {}
    virtual void OnBlock(std::uint32_t /*received*/, std::uint32_t /*length*/) {}

    // The channel's data file is chosen: the window shows its name.
    virtual void OnFileNamed(const HandheldFile& /*file*/) {}

    // A channel that records on a threshold cannot be taken: "Threshold not supported."
    virtual void OnThresholdRefused() {}

    // After each channel, whatever its outcome.
    virtual void OnFileEnded(const HandheldFile&) {}

    // A channel reached its data file; the comms handler tells the other programs.
    virtual void OnDataSaved(unsigned /*siteId*/) {}
};

enum class HandheldFlow { Automatic, Manual };

struct HandheldOptions {
    HandheldFlow flow = HandheldFlow::Automatic;
    std::string dataFolder;
    std::string idField = "QARV ID";  // The notepad label of the site's number.
};

class HandheldReceiver {
public:
    HandheldReceiver(SerialPort& port, Clock& clock, FileSystem& files, DebugLog& log, const std::atomic<bool>& cancel,
                     HandheldEvents& events, HandheldOptions options)
        : wire_(port, clock, cancel),
          clock_(clock),
          files_(files),
          log_(log),
          events_(events),
          options_(std::move(options)) {}

    // Receives one channel, or waits until the user cancels.
    void ReceiveHandheldFiles();

    // Receives channels until the user cancels. Each wait for a channel adds a row, with the status "No Status" when
    // the user cancelled before one came.
    void Run();

    [[nodiscard]] const HandheldFile& Current() const { return file_; }

private:
    // The handheld sends its next line or block only after XON: one that it did not hear shows as the silence of the
    // read that follows.
    void XonAheadOfRead();
    void SetStatus(HandheldStatus status);
    [[nodiscard]] std::optional<std::string> ReadName();
    [[nodiscard]] std::optional<std::vector<std::string>> ReadNotepad();
    void Skip(std::uint32_t remaining);
    [[nodiscard]] bool Receive(std::uint32_t length);
    [[nodiscard]] std::optional<HandheldStatus> Refusal(ByteView firstBlock) const;
    [[nodiscard]] HandheldStatus ChooseFile(class VskChannelFile& writer, ChannelFileList& list, ByteView firstBlock,
                                            std::uint32_t length);
    // Moves a file of another site out of the way of the received one; false when it stays where it is.
    [[nodiscard]] bool KeepOtherSitesFile(const std::string& path);

    WireReader wire_;
    Clock& clock_;
    FileSystem& files_;
    DebugLog& log_;
    HandheldEvents& events_;
    HandheldOptions options_;
    HandheldFile file_;
    Bytes notepad_;
};

}  // namespace qarv::comms
