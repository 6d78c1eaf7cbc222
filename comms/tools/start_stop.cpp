#include "comms/tools/start_stop.h"

#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kTableSelect = 0;
constexpr std::uint16_t kControl = 22;
constexpr std::uint8_t kControlStop = 254;

bool WriteByte(Link& link, std::uint16_t address, std::uint8_t value) {
    const std::uint8_t data[] = {value};
    return SendPacketWrite(link, address, data, true, true).has_value();
}

// The question, then the command that it asked about.
std::uint32_t StopOrStart(Link& link, ToolHost& host, bool logging, bool (*stop)(Link&), bool (*start)(Link&)) {
    using namespace start_stop;
    if (logging) {
        if (!host.Ask(ToolQuestion::StopLogging)) return kDeclined;
        return stop(link) ? kStopped : kStopFailed;
    }
    if (!host.Ask(ToolQuestion::StartLogging)) return kDeclined;
    return start(link) ? kStarted : kStartFailed;
}

}  // namespace

void RunAsciiStartStop(Link& link, ToolHost& host) {
    link.State().wakeNeeded = true;
    host.Post(start_stop::kGettingStatus);
    const auto status = ReadLoggerMemory(link, vsk::kStatus, 3);
    if (!status) {
        host.Post(start_stop::kStatusFailed);
        EndLoggerSession(link);
        return;
    }
    host.Post(StopOrStart(link, host, ((*status)[0] & 1) != 0, StopLogging, StartLogging));
    EndLoggerSession(link);
}

void RunBinaryStartStop(Link& link, ToolHost& host) {
    using namespace start_stop;
    CommsState& state = link.State();
    host.Post(kGettingStatus);
    const std::uint8_t select[] = {0};
    const auto selected = SendPacketWrite(link, kTableSelect, select, true, true);
    constexpr std::size_t kDataByte = 6;  // After ID, command, address and count.
    if (!selected || selected->size() < 2) {
        host.Post(kStatusFailed);
        EndLoggerSession(link);
        return;
    }
    state.loggerId = static_cast<std::uint16_t>((*selected)[0] << 8 | (*selected)[1]);
    const auto control = SendPacketRead(link, kControl, 1);
    if (!control || control->size() <= kDataByte) {
        host.Post(kStatusFailed);
        EndLoggerSession(link);
        return;
    }
    // 0, or the 254 that a stop leaves, is standby; anything else is logging.
    const std::uint8_t controlByte = (*control)[kDataByte];
    const bool logging = controlByte != 0 && controlByte != kControlStop;
    std::uint32_t code = 0;
    if (logging) {
        code = !host.Ask(ToolQuestion::StopLogging) ? kDeclined : BinaryStopLogging(link) ? kStopped : kStopFailed;
    } else if (!host.Ask(ToolQuestion::StartLogging)) {
        code = kDeclined;
    } else if (!BinaryPrepareStart(link)) {
        code = kPrepareFailed;
    } else {
        code = BinaryStartLogging(link) ? kStarted : kStartFailed;
    }
    host.Post(code);
    EndLoggerSession(link);
}

bool BinaryStopLogging(Link& link) {
    return WriteByte(link, kTableSelect, 0) && WriteByte(link, kControl, 0) && WriteByte(link, kControl, kControlStop);
}

}  // namespace qarv::comms
