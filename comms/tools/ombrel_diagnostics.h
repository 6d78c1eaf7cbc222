// The service view of a GSM logger: a report of its settings read from its memory, and a running commentary on the
// talk between the logger and its modem, which the PC hears on the cable at 9600 baud.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "common/formats/dates.h"
#include "comms/link/link.h"
#include "comms/tools/gsm_texts.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace diagnostics_code {
inline constexpr std::uint32_t kStarted = 1;
inline constexpr std::uint32_t kFailed = 2;
inline constexpr std::uint32_t kNotOmbrel = 3;
inline constexpr std::uint32_t kFinished = 10;
inline constexpr std::uint32_t kTextChanged = 20;  // The report or the commentary has grown: show it.
inline constexpr std::uint32_t kWatchCycle = 200;  // Detail: the cycle, with kHeardBefore.
inline constexpr std::uint32_t kHeardBefore = 0x80000;
}  // namespace diagnostics_code

// The texts of the diagnostics, as string ids.
namespace diagnostics_text {
inline constexpr int kMonday = 7691;  // To Sunday at 7697.
inline constexpr int kFirst = 7713;   // "st", then "nd", "rd" and "th".
inline constexpr int kUnknownGsmError = 7876;
inline constexpr int kCancel = 7885;
inline constexpr int kExit = 7886;
inline constexpr int kWaitingForOmbrel = 7887;
inline constexpr int kWakingOmbrel = 7888;
inline constexpr int kRequestingSend = 7889;
inline constexpr int kAwake = 7890;
inline constexpr int kWaitingForRegistration = 7891;
inline constexpr int kSendingSms = 7892;
inline constexpr int kSmsFailed = 7893;
inline constexpr int kSmsSent = 7894;
inline constexpr int kWaitingToReceive = 7895;
inline constexpr int kReceivedSms = 7896;
inline constexpr int kPosition = 7897;
inline constexpr int kLength = 7898;
inline constexpr int kPoweringOff = 7899;
inline constexpr int kModemOff = 7900;
inline constexpr int kRequestingGather = 7901;
inline constexpr int kDoingComms = 7902;
inline constexpr int kOmbrelVersion = 7903;
inline constexpr int kLogging = 7904;
inline constexpr int kStandby = 7905;
inline constexpr int kSerialNumber = 7906;
inline constexpr int kWakeUp = 7907;
inline constexpr int kDailyAt = 7908;
inline constexpr int kMonthlyOn = 7909;
inline constexpr int kAt = 7910;
inline constexpr int kWeeklyOn = 7911;
inline constexpr int kWakeUpDisabled = 7912;
inline constexpr int kSendsSms = 7913;
inline constexpr int kTriggers = 7914;  // Bits 0, 2, 3, 5 and 6, in this order.
inline constexpr int kMessageCount = 7919;
inline constexpr int kLeft = 7920;
inline constexpr int kUnlimited = 7921;
inline constexpr int kExpires = 7922;
inline constexpr int kNever = 7923;
inline constexpr int kSent = 7924;
inline constexpr int kUnknown = 7925;
inline constexpr int kSentTimes = 7926;
inline constexpr int kChannel = 7927;
inline constexpr int kUnknownTime = 7928;
inline constexpr int kLogLeftToSend = 7929;
inline constexpr int kCancelQuestion = 7930;
inline constexpr int kExitCaption = 7931;
inline constexpr int kReadingText = 7932;
inline constexpr int kFinishedText = 7933;
inline constexpr int kReadFailedText = 7934;
inline constexpr int kNotOmbrelText = 7935;
inline constexpr int kBearerLines = 7948;  // The lines of a data call's progress, 13 of them.
}  // namespace diagnostics_text

// The logger keeps dates as day numbers of twelve 31-day months a year from 1 January 2000. Above 65533: all zero.
// With addMonth, 30 days later on the calendar.
[[nodiscard]] DateTime DayNumberToDate(std::uint16_t dayNumber, bool addMonth);

// "[--+---]": the mark runs from the first cell to the sixth and back as the value counts; "*" when the value
// carries kHeardBefore.
[[nodiscard]] std::string ProgressBarText(std::uint32_t value);

// The commentary so far; when full, its oldest lines go.
class WatchText {
public:
    static constexpr std::size_t kRoom = 4095;

    void Clear();
    void Append(std::string_view text);
    [[nodiscard]] std::string Text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// What the commentary has already said, and the state of a data call.
struct WatchMarks {
    bool awake = false;
    bool waitingForRegistration = false;
    bool waitingToReceive = false;
    bool poweringOff = false;
    bool sendingSms = false;
    std::uint32_t bearer = 0;  // 1 registered for GPRS, 2 in data mode, 4 bearer open, 8 closed.
};

// The commentary on one read of the logger's talk with its modem; modemOff when the logger has switched it off.
[[nodiscard]] std::string CommentOnTalk(std::string_view heard, WatchMarks& marks, const TextSource& texts,
                                        bool& modemOff);
// The lines of a data call's progress.
[[nodiscard]] std::string CommentOnBearer(std::string_view heard, std::uint32_t& bearer, const TextSource& texts);

// What the logger holds for the report, as read.
struct OmbrelDetails {
    std::uint16_t versionNumber = 0;
    Bytes status, serial, wakeUp, triggers, messageCount, sentTimes, eventLogPointers;
};

[[nodiscard]] std::string FormatOmbrelDetails(const OmbrelDetails& details, const TextSource& texts);

enum class WatchRequest {
    None,        // Only listen.
    DataGather,  // "Get Messages".
    SendData,    // "Send Latest Data".
};

// The workers: each posts kStarted first, and kFailed, kNotOmbrel or kFinished at its end unless cancelled. The
// text grows as they go, each change followed by kTextChanged.
void ReadOmbrelDetails(Link& link, ToolHost& host, const FeatureLookup& features, const TextSource& texts,
                       WatchText& report);
void WatchOmbrelTalk(Link& link, ToolHost& host, WatchRequest request, const FeatureLookup& features,
                     const TextSource& texts, WatchText& commentary);

}  // namespace qarv::comms
