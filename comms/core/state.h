// The records that the comms handler's threads share: the port state of the one session with a logger, the job
// mailbox of the worker, and one job request.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/base/bytes.h"
#include "common/base/clock.h"
#include "common/base/serial_port.h"
#include "common/formats/dates.h"
#include "common/formats/logger_image.h"
#include "comms/link/request_list.h"

namespace qarv::comms {

// A logger's protocol, as the port search finds it and as it is stored in the settings.
enum class Protocol : std::uint8_t {
    Packet = 0,
    Vsk = 1,
    VskGsm = 2,  // A VSK logger of type letter 'C'.
    None = 99,   // Not found, or being found.
};

[[nodiscard]] constexpr bool IsVsk(Protocol protocol) {
    return protocol == Protocol::Vsk || protocol == Protocol::VskGsm;
}

// What became of the last request list.
enum class ListResult : std::uint8_t { None = 0, Done = 1, Failed = 2, PortUnusable = 16 };

// The step of a job's step machine: the batch of requests that was sent last, whose replies the next step takes. Both
// protocols' machines keep their steps here under the numbers that the progress window and the debug log know them by.
enum class JobStep : std::uint32_t {
    None = 0,       // No job runs.
    Contact = 10,   // A VSK logger's version; a packet logger's clock and its own ID.
    Identity = 11,  // VSK: the channels with data, the status and the notepad.
    ProfileWrite = 30,
    TableHeaders = 50,  // Packet: the headers of tables that the image does not hold yet.
    TableReads = 51,
    ProfileReads = 52,
    DataTableHeader = 60,  // Packet: a data table's type, interval and end.
    ChannelStart = 61,     // VSK: a channel's first block; packet: the time stamp of a data table's newest sample.
    ChannelRequest = 62,   // VSK: nothing answered; the next blocks of the channel are asked for.
    ChannelData = 63,      // A batch of a channel's data.
    StopLogging = 70,
    TableWrites = 80,
    ClockSet = 90,
    StartLogging = 100,
    ControlStop = 110,  // Packet: the stop that clears the store.
    Counters = 120,     // VSK: the extra counters of a "U" logger.
    CountersWritten = 121,
    Closing = 1000,  // Runs whatever became of the last batch.
};

// Bits of the connection to a logger.
namespace session {
inline constexpr std::uint16_t kContacted = 0x0010;  // Told the requester (402) and not yet released.
inline constexpr std::uint16_t kVersionRead = 0x0100;
}  // namespace session

// Why the link last failed, for the dialogs; each is the id of its text.
enum class LinkFailure : std::uint16_t { None = 0, ContactLost = 352, Aborted = 353, PortClosed = 354 };

// What the port does now, for the tray icon.
enum class PortActivity { Idle, Sending, Receiving };

// Who hears of a session's traffic. Every call only posts: the link never waits for a window.
class SessionEvents {
public:
    virtual ~SessionEvents() = default;

    virtual void ShowActivity(PortActivity /*activity*/) {}

    // A packet went or came, or a request failed: the windows that show traffic redraw.
    virtual void TrafficChanged() {}

    // Message 1020 to the job's progress window, and to the dialog in front.
    virtual void ToProgressWindow(std::uint32_t /*code*/, std::int64_t /*detail*/) {}
    virtual void ToDialog(std::uint32_t /*code*/, std::int64_t /*detail*/) {}
};

struct TrafficCounters {
    std::uint32_t packetsSent = 0;
    std::uint32_t packetsReceived = 0;
    std::uint32_t bytesSent = 0;
    std::uint32_t bytesReceived = 0;
    std::uint32_t lastSentSize = 0;
    std::uint32_t lastReceivedSize = 0;
};

inline constexpr std::size_t kNotepadSize = 1000;
inline constexpr std::size_t kDeviceNameSize = 10;  // The feature table's name of a logger, with its terminator.
inline constexpr int kVskChannels = 8;

// What the progress window shows of the channel being downloaded: its file, and the spans of the data that the file
// and the logger hold. A year of 0 is a date not yet known.
struct ChannelShown {
    std::string writingFile;
    DateTime loggerDataStart;
    DateTime loggerDataEnd;
    DateTime fileDataStart;
    DateTime fileDataEnd;
};

// The state of the session on one port. One activity at a time owns it; other threads only ask it to stop.
struct CommsState {
    // The port.
    int comPortNumber = 0;  // n of COMn; 1 to 255 can be used.
    unsigned baudRate = 0;  // What the port is opened with.
    unsigned currentBaud = 0;
    unsigned requestedBaud = 0;  // What the job asks for; 0 for none.
    std::unique_ptr<SerialPort> port;

    // The logger.
    Protocol protocol = Protocol::Packet;
    std::uint8_t loggerAddress = 0;  // Of a VSK logger; 255 answers to any.
    std::uint16_t loggerId = 0;      // The site number; 0 while not known.
    std::uint8_t loggerStatus = 0;   // A VSK logger's status byte.
    std::uint32_t features = 0;
    std::string idText;                   // A VSK logger's type letter and three digits.
    std::string deviceName;               // At most kDeviceNameSize - 1 characters.
    Bytes notepad = Bytes(kNotepadSize);  // Records of a length byte and its bytes; a zero length ends them.
    bool wakeNeeded = false;              // Wake a VSK logger before the next exchange.
    std::optional<LoggerImage> image;     // The logger's configuration image for the job.
    std::uint16_t versionNumber = 0;      // The three digits of the identity.

    // The job.
    std::atomic<bool> cancelRequested = false;
    ListResult result = ListResult::None;
    JobStep step = JobStep::None;
    std::uint16_t sessionFlags = 0;
    std::uint16_t jobActions = 0;  // Cleared bit by bit as the job goes on.
    std::uint16_t jobActionsReceived = 0;
    bool keepSession = false;
    bool loggerStandby = false;
    std::array<std::uint8_t, kVskChannels> channelFlags{};  // Bit 0: the channel has data.
    bool stepRunning = false;

    // The channel being downloaded.
    int channelIndex = 0;                 // From 0.
    int currentChannel = 0;               // From 1; 0 for none.
    std::uint32_t downloadRemaining = 0;  // Bytes still to fetch.
    std::uint32_t downloadTotal = 0;
    std::uint32_t packetBytesTotal = 0;  // A packet logger's data table: bytes to read past what the file holds.
    std::uint32_t packetBytesLeft = 0;   // Not yet asked for.
    std::uint8_t downloadPercent = 0;
    LocalTime downloadStartTime{};  // The time left is worked out afresh from each channel's start.
    bool dataWritten = false;       // A channel data file was written in this job.
    bool channelFailed = false;     // A channel's file could not take its data.
    ChannelShown shown;

    // How the job ends: the one answer that its requester gets.
    enum class Outcome { None, Done, Failed } outcome = Outcome::None;

    // The link.
    RequestList requests;
    ReplyList replies;
    std::atomic<bool> listSending = false;
    bool listEndReached = false;
    std::uint8_t retryCount = 0;
    LinkFailure linkFailure = LinkFailure::None;
    LocalTime lastGoodPacketTime{};
    Milliseconds lastActivityTicks{};
    TrafficCounters traffic;

    [[nodiscard]] bool PortOpen() const { return port != nullptr; }
};

// Clears the session before a port is opened: all of it but the logger's address and features.
void InitPortState(CommsState& state, int portNumber, unsigned baud);

// The resets of a job, for those who start the threads.
void ResetJobResult(CommsState& state);

}  // namespace qarv::comms
