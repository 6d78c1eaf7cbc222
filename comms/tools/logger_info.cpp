#include "comms/tools/logger_info.h"

#include <fmt/format.h>

#include "comms/link/commands.h"
#include "comms/tools/logger_identity.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kAddressByte = 106;
constexpr std::uint16_t kMemoryByte = 465;
constexpr std::uint16_t kClock = 0x4000;
constexpr std::uint8_t kWriting = 0x80;    // Status bit 7: cleared around writes.
constexpr std::uint8_t kRotating = 0x04;   // Status bit 2.
constexpr std::uint8_t kOneSecond = 0x20;  // Status bit 5.
constexpr int kYearPivot = 81;             // Two-digit years below it are of this century.

// The logger counts the day of the week from Sunday.
std::uint8_t WeekdayFromSunday(const DateTime& time) {
    return static_cast<std::uint8_t>((DayOfWeek(time) + 1) % 7);
}

Bytes ClockBytes(const DateTime& time) {
    return {0,
            static_cast<std::uint8_t>(time.hour),
            static_cast<std::uint8_t>(time.minute),
            static_cast<std::uint8_t>(time.second),
            static_cast<std::uint8_t>(time.month),
            static_cast<std::uint8_t>(time.day),
            static_cast<std::uint8_t>(time.year % 100),
            WeekdayFromSunday(time)};
}

DateTime ClockFromBytes(ByteView bytes) {
    const int year = bytes[6] < kYearPivot ? 2000 + bytes[6] : 1900 + bytes[6];
    return DateTime{static_cast<std::uint16_t>(year), bytes[4], bytes[5], bytes[1], bytes[2], bytes[3]};
}

void TakeStatus(LoggerInfo& info, ByteView bytes) {
    info.status = bytes[0];
    info.standby = !info.Logging();
    info.timeResolution = (info.status & kOneSecond) != 0 ? 1 : 10;
    info.storeMode = (info.status & kRotating) != 0 ? 1 : 0;
    info.interval = IntervalOf(bytes[1], bytes[2]);
}

}  // namespace

Period IntervalOf(std::uint8_t count, std::uint8_t unit) {
    std::uint32_t multiplier = 1;
    if (unit == 1) multiplier = 60;
    if (unit == 2) multiplier = 3600;
    return Period{count * multiplier, unit, count};
}

std::uint16_t MemorySizeK(std::uint8_t memoryByte) {
    constexpr std::uint16_t kSmallest = 32;
    constexpr std::uint16_t kStep = 64;
    return memoryByte == 0 ? kSmallest : static_cast<std::uint16_t>(memoryByte * kStep);
}

void ReadLoggerInfo(Link& link, LoggerInfo& info, ToolHost& host, const FeatureLookup& features) {
    using namespace info_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    host.Post(kReading);
    const auto fail = [&](InfoReadFailure what) {
        EndLoggerSession(link);
        host.Post(kReadFailed, static_cast<std::int64_t>(what));
    };
    const auto status = ReadLoggerMemory(link, vsk::kStatus, 3);
    if (!status) return fail(InfoReadFailure::Status);
    state.loggerStatus = (*status)[0];
    TakeStatus(info, *status);
    state.loggerStandby = info.standby;
    host.Post(kStatusRead);

    if (!IdentifyLogger(link, features)) return fail(InfoReadFailure::Version);
    host.Post(kVersionRead);

    info.memorySizeK = MemorySizeK(0);
    if ((state.features & kMemorySizeFeature) != 0) {
        const auto memory = ReadLoggerMemory(link, kMemoryByte, 1);
        if (!memory) return fail(InfoReadFailure::MemorySize);
        info.memorySizeK = MemorySizeK((*memory)[0]);
    }
    host.Post(kMemoryRead);

    info.pcClock = ToDateTime(link.Time().Now());
    const auto clock = ReadLoggerMemory(link, kClock, 7);
    if (!clock) return fail(InfoReadFailure::Clock);
    info.loggerClock = ClockFromBytes(*clock);
    info.newAddress = state.loggerAddress;
    EndLoggerSession(link);
    host.Post(kAllRead);
}

void StartStopFromInfo(Link& link, LoggerInfo& info, ToolHost& host) {
    using namespace info_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    std::uint32_t code = kAllRead;
    if (!info.Logging()) {
        if (host.Ask(ToolQuestion::StartLogging)) {
            if (StartLogging(link)) {
                info.standby = false;
            } else {
                code = kStartFailed;
            }
        }
    } else if (host.Ask(ToolQuestion::StopLogging)) {
        if (StopLogging(link)) {
            info.standby = true;
        } else {
            code = kStopFailed;
        }
    }
    info.status = static_cast<std::uint8_t>(info.standby ? info.status & ~1 : info.status | 1);
    state.loggerStandby = info.standby;
    EndLoggerSession(link);
    host.Post(code);
}

void SyncLoggerClock(Link& link, LoggerInfo& info, ToolHost& host) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const bool writing = (info.status & kWriting) != 0;
    const auto fail = [&] {
        EndLoggerSession(link);
        host.Post(info_code::kClockFailed);
    };
    if (writing) {
        const std::uint8_t cleared[] = {static_cast<std::uint8_t>(info.status & ~kWriting)};
        if (!WriteLoggerMemory(link, vsk::kStatus, cleared)) return fail();
    }
    const DateTime now = ToDateTime(link.Time().Now());
    info.pcClock = now;
    if (!WriteLoggerMemory(link, kClock, ClockBytes(now))) return fail();
    if (writing) {
        const std::uint8_t restored[] = {info.status};
        if (!WriteLoggerMemory(link, vsk::kStatus, restored)) return fail();
    }
    EndLoggerSession(link);
    info.loggerClock = now;
    host.Post(info_code::kAllRead);
}

void WriteLoggerInfo(Link& link, LoggerInfo& info, ToolHost& host) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const auto fail = [&] {
        EndLoggerSession(link);
        host.Post(info_code::kUpdateFailed);
    };
    const auto read = ReadLoggerMemory(link, vsk::kStatus, 1);
    if (!read) return fail();
    std::uint8_t status = (*read)[0];
    status = static_cast<std::uint8_t>(info.timeResolution == 1 ? status | kOneSecond : status & ~kOneSecond);
    status = static_cast<std::uint8_t>(info.storeMode == 1 ? status | kRotating : status & ~kRotating);
    const std::uint8_t settings[] = {static_cast<std::uint8_t>(status & ~kWriting), info.interval.count,
                                     info.interval.unit};
    if (!WriteLoggerMemory(link, vsk::kStatus, settings)) return fail();
    const std::uint8_t address[] = {static_cast<std::uint8_t>(info.newAddress)};
    if (!WriteLoggerMemory(link, kAddressByte, address)) return fail();
    state.loggerAddress = address[0];
    if ((status & kWriting) != 0) {
        const std::uint8_t restored[] = {status};
        if (!WriteLoggerMemory(link, vsk::kStatus, restored)) return fail();
    }
    info.status = status;
    state.loggerStatus = status;
    EndLoggerSession(link);
    host.Post(info_code::kAllRead);
}

std::string LoggerTypeText(std::string_view deviceName, std::string_view idText) {
    const char major = idText.size() > 1 ? idText[1] : ' ';
    const std::string_view minor = idText.size() > 2 ? idText.substr(2, 2) : std::string_view{};
    return fmt::format("{} {}.{} ", deviceName, major, minor);
}

std::string ClockText(const DateTime& time) {
    return fmt::format("{:02}:{:02}:{:02} ({:02}/{:02}/{:04})", time.hour, time.minute, time.second, time.day,
                       time.month, time.year);
}

}  // namespace qarv::comms
