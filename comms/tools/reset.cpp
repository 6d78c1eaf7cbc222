#include "comms/tools/reset.h"

#include "common/formats/dates.h"
#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kTableSelect = 0;
constexpr std::uint16_t kVersion = 11;
constexpr std::uint16_t kClock = 59;
constexpr std::size_t kDataByte = 6;  // After ID, command, address and count.

// Table 0, which answers with the logger's own ID.
bool SelectMaster(Link& link) {
    const std::uint8_t select[] = {0};
    const auto reply = SendPacketWrite(link, kTableSelect, select, true, true);
    if (!reply || reply->size() < 2) return false;
    link.State().loggerId = static_cast<std::uint16_t>((*reply)[0] << 8 | (*reply)[1]);
    return true;
}

// Second, minute, hour, day, month, year, and the day of the week from 1 for Sunday.
Bytes PacketClock(const DateTime& time) {
    return {static_cast<std::uint8_t>(time.second),
            static_cast<std::uint8_t>(time.minute),
            static_cast<std::uint8_t>(time.hour),
            static_cast<std::uint8_t>(time.day),
            static_cast<std::uint8_t>(time.month),
            static_cast<std::uint8_t>(time.year % 100),
            static_cast<std::uint8_t>((DayOfWeek(time) + 1) % 7 + 1)};
}

ResetResult Reset(Link& link, ToolHost& host) {
    using namespace reset_code;
    CommsState& state = link.State();
    host.Post(kGettingId);
    if (!SelectMaster(link)) return ResetResult::NoId;
    host.Post(kCheckingVersion);
    const auto version = SendPacketRead(link, kVersion, 2);
    if (!version || version->size() < kDataByte + 2) return ResetResult::NoVersion;
    if ((*version)[kDataByte] * 100 + (*version)[kDataByte + 1] < kLowestResetVersion) {
        return ResetResult::VersionTooLow;
    }
    const std::uint16_t newId = host.AskResetId(state.loggerId);
    if (newId == 0 || !host.Ask(ToolQuestion::ResetSure)) return ResetResult::Aborted;
    host.Post(kResetting);
    // The logger keeps its old ID when it ignored the change; that is no reset.
    const bool idTaken = SetLoggerId(link, newId);
    host.Post(kSettingClock);
    if (!SelectMaster(link)) return ResetResult::NoId;
    if (!idTaken || state.loggerId != newId) return ResetResult::Failed;
    const Bytes clock = PacketClock(ToDateTime(link.Time().Now()));
    if (!SendPacketWrite(link, kClock, clock, true, true)) return ResetResult::Failed;
    return ResetResult::Done;
}

}  // namespace

ResetResult RunReset(Link& link, ToolHost& host) {
    const ResetResult result = Reset(link, host);
    host.Post(reset_code::kEnded, static_cast<std::int64_t>(result));
    return result;
}

}  // namespace qarv::comms
