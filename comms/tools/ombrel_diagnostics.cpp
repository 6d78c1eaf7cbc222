#include "comms/tools/ombrel_diagnostics.h"

#include <fmt/format.h>

#include <charconv>

#include "comms/link/commands.h"
#include "comms/link/detection.h"
#include "comms/tools/logger_identity.h"

namespace qarv::comms {

namespace {

using namespace diagnostics_text;

constexpr std::uint16_t kLastDayNumber = 65533;
constexpr int kDaysInYear = 372;
constexpr int kDaysInMonth = 31;
constexpr Seconds kAMonth{30 * 24 * 3600};

// Where the report's values lie, and how many bytes each has.
struct Block {
    std::uint16_t address;
    std::uint8_t count;
};
constexpr Block kStatusBlock{0x0060, 1};
constexpr Block kSerialBlock{0x02D8, 9};
constexpr Block kWakeUpBlock{0x0200, 14};
constexpr Block kTriggerBlock{0x0298, 1};
constexpr Block kMessageCountBlock{0x02C0, 10};
constexpr Block kSentTimesBlock{0x0390, 48};
constexpr Block kEventLogBlock{0x02AA, 6};
constexpr std::uint16_t kDataGatherRequest = 0x02B2;
constexpr std::uint16_t kSendDataRequest = 0x02B3;
constexpr std::uint8_t kDataGather = 0x80;
constexpr std::uint8_t kSendData = 0xFF;

constexpr unsigned kTalkBaud = 9600;
constexpr unsigned kLoggerBaud = 1200;
constexpr std::size_t kLongestRead = 255;
constexpr Milliseconds kReadGap{100};
constexpr Milliseconds kReadSlice{500};

constexpr std::uint8_t kWakeUpEnabled = 0x02;
constexpr std::uint8_t kWeekly = 0x80;
constexpr std::uint8_t kCheckMessages = 0x40;  // Not part of the schedule.
constexpr std::uint8_t kDaysOfWeek = 7;
constexpr std::uint16_t kUnlimitedLeft = 65534;
constexpr std::uint8_t kNeverSent = 255;
constexpr std::uint16_t kEventRingSize = 512;

std::uint16_t U16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string Ordinal(unsigned day, const TextSource& texts) {
    int suffix = 3;
    if (day == 1 || day == 21 || day == 31) {
        suffix = 0;
    } else if (day == 2 || day == 22) {
        suffix = 1;
    } else if (day == 3 || day == 23) {
        suffix = 2;
    }
    return fmt::format("{}{}", day, texts(kFirst + suffix));
}

std::string WakeUpLine(const Bytes& wakeUp, const TextSource& texts) {
    std::string line = texts(kWakeUp) + " ";
    const auto mode = static_cast<std::uint8_t>(wakeUp[11] & ~kCheckMessages);
    if (mode == 0) {
        line += texts(kDailyAt);
    } else if ((mode & kWeekly) != 0) {
        // A weekday of 0 is another writer's Sunday.
        const unsigned weekday = (mode & ~kWeekly) == 0 ? kDaysOfWeek : mode & ~kWeekly;
        const std::string name =
            weekday <= kDaysOfWeek ? texts(kMonday + static_cast<int>(weekday) - 1) : texts(kUnknownTime);
        line += texts(kWeeklyOn) + " " + name + " " + texts(kAt);
    } else {
        line += texts(kMonthlyOn) + " " + Ordinal(mode, texts) + " " + texts(kAt);
    }
    line += fmt::format(" {:02}:{:02}\r\n", wakeUp[12], wakeUp[13]);
    if ((wakeUp[0] & kWakeUpEnabled) == 0) line += texts(kWakeUpDisabled) + "\r\n";
    return line + "\r\n";
}

std::string TriggerLines(std::uint8_t triggers, const TextSource& texts) {
    static constexpr int kBits[] = {0, 2, 3, 5, 6};
    std::string lines = texts(kSendsSms) + ":\r\n";
    for (std::size_t i = 0; i < std::size(kBits); ++i) {
        if ((triggers >> kBits[i] & 1) != 0) lines += "* " + texts(kTriggers + static_cast<int>(i)) + "\r\n";
    }
    return lines + "\r\n";
}

std::string MessageCountLines(const Bytes& count, const TextSource& texts) {
    const std::uint16_t allowance = U16(count, 2);
    const std::uint16_t updated = U16(count, 4);
    const std::uint16_t before = U16(count, 6);
    const std::uint16_t since = U16(count, 8);
    const std::uint16_t left = since > allowance ? 0 : static_cast<std::uint16_t>(allowance - since);
    const bool unlimited = left >= kUnlimitedLeft;
    std::string lines = texts(kMessageCount) + ":\r\n";
    lines += texts(kLeft) + ": " + (unlimited ? texts(kUnlimited) : fmt::format("{}", left)) + "\r\n";
    const DateTime expiry = DayNumberToDate(updated, true);
    lines +=
        texts(kExpires) + ": " +
        (expiry.year == 0 ? texts(kNever) : fmt::format("{:02}/{:02}/{:04}", expiry.day, expiry.month, expiry.year)) +
        "\r\n";
    const auto sent = static_cast<std::uint16_t>(before + since);
    lines += texts(kSent) + ": " + (unlimited ? texts(kUnknown) : fmt::format("{}", sent)) + "\r\n\r\n";
    return lines;
}

std::string SentTimeLines(const Bytes& times, const TextSource& texts) {
    std::string lines = texts(kSentTimes) + ":\r\n";
    for (unsigned j = 0; j < 8; ++j) {
        const unsigned second = times[33 + 2 * j];
        lines += texts(kChannel);
        if (second == kNeverSent) {
            lines += fmt::format(" {}: ", j + 1) + texts(kUnknownTime) + "\r\n";
            continue;
        }
        lines += fmt::format(" {}: {:02}:{:02}:{:02} ({:02}/{:02}/{:04})\r\n", j + 1, times[17 + 2 * j],
                             times[32 + 2 * j], second, times[16 + 2 * j], times[2 * j + 1], 2000 + times[2 * j]);
    }
    return lines + "\r\n";
}

std::string EventLogLine(const Bytes& pointers, const TextSource& texts) {
    const std::uint16_t written = U16(pointers, 2);
    const std::uint16_t sent = U16(pointers, 4);
    unsigned left = 0;
    if (written > sent) {
        left = written - sent;
    } else if (written < sent) {
        left = written - sent + kEventRingSize;
    }
    return fmt::format("{} ", left) + texts(kLogLeftToSend) + "\r\n";
}

enum class Identity { Ombrel, Failed, Cancelled, Other };

// The logger says what it is; the session knows its features from then on.
Identity Identify(Link& link, const FeatureLookup& features) {
    if (!IdentifyLogger(link, features)) return Identity::Failed;
    const CommsState& state = link.State();
    if (state.cancelRequested) return Identity::Cancelled;
    return state.idText[0] == 'C' ? Identity::Ombrel : Identity::Other;
}

// Ends the session and tells why, as identification found.
void EndIdentified(Link& link, ToolHost& host, Identity identity) {
    EndLoggerSession(link);
    if (identity == Identity::Failed) host.Post(diagnostics_code::kFailed);
    if (identity == Identity::Other) host.Post(diagnostics_code::kNotOmbrel);
}

void Begin(Link& link, ToolHost& host) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    host.Post(diagnostics_code::kStarted);
}

}  // namespace

DateTime DayNumberToDate(std::uint16_t dayNumber, bool addMonth) {
    if (dayNumber > kLastDayNumber) return {};
    const DateTime date{static_cast<std::uint16_t>(2000 + (dayNumber / kDaysInYear) % 100),
                        static_cast<std::uint16_t>((dayNumber % kDaysInYear) / kDaysInMonth + 1),
                        static_cast<std::uint16_t>(dayNumber % kDaysInMonth + 1)};
    return addMonth ? TimeFrom(date, kAMonth) : date;
}

std::string ProgressBarText(std::uint32_t value) {
    const std::uint32_t step = (value & (diagnostics_code::kHeardBefore - 1)) % 10;
    const std::uint32_t mark = step <= 5 ? step : 10 - step;
    std::string bar = "[------]";
    bar[1 + mark] = (value & diagnostics_code::kHeardBefore) != 0 ? '*' : '+';
    return bar;
}

void WatchText::Clear() {
    const std::lock_guard lock(mutex_);
    text_.clear();
}

void WatchText::Append(std::string_view text) {
    const std::lock_guard lock(mutex_);
    text_ += text;
    while (text_.size() > kRoom) {
        const auto end = text_.find("\r\n");
        text_.erase(0, end == std::string::npos ? text_.size() - kRoom : end + 2);
    }
}

std::string WatchText::Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

std::string CommentOnBearer(std::string_view heard, std::uint32_t& bearer, const TextSource& texts) {
    constexpr std::uint32_t kRegistered = 1, kDataMode = 2, kOpen = 4, kClosed = 8;
    std::string lines;
    const auto say = [&](int line) { lines += texts(kBearerLines + line) + "\r\n"; };
    const auto close = [&] { bearer = (bearer & ~kDataMode) | kClosed; };
    if (Holds(heard, "+WIND: 3")) say(0);
    if (Holds(heard, "+CGREG: 0,1")) {
        say(1);
        bearer |= kRegistered;
    }
    if (Holds(heard, "AT+WIPCFG=1")) say(2);
    if (Holds(heard, "AT+WIPBR=1,6")) {
        say(3);
        bearer |= kOpen;
    }
    if (Holds(heard, "AT+WIPBR=4,6,0")) say(4);
    if (Holds(heard, "+WIPREADY: 2,1")) say(5);
    if (Holds(heard, "CONNECT")) {
        say(6);
        bearer |= kDataMode;
    }
    if (Holds(heard, "SHUTDOWN") && (bearer & ~kClosed) != 0) {
        say(8);
        close();
    }
    if (Holds(heard, "+WIPPEERCLOSE: 2,1")) {
        say(9);
        close();
    }
    if (Holds(heard, "+WIPCFG=0")) say(7);
    if (Holds(heard, "CME ERROR: 843") && (bearer & ~kDataMode) == 0) {
        say(11);
        close();
    }
    if (Holds(heard, "+CME ERROR: 812")) {
        say(12);
        close();
    }
    if (Holds(heard, "+CME ERROR: 811")) say(10);
    return lines;
}

std::string CommentOnTalk(std::string_view heard, WatchMarks& marks, const TextSource& texts, bool& modemOff) {
    std::string lines;
    const auto say = [&](int text) { lines += texts(text) + "\r\n"; };
    const auto once = [&](bool& mark, int text) {
        if (!mark) say(text);
        mark = true;
    };
    once(marks.awake, kAwake);
    if (Holds(heard, "AT+CIMI") || Holds(heard, "AT+FLID?") || Holds(heard, "AT+CREG?")) {
        once(marks.waitingForRegistration, kWaitingForRegistration);
    } else if (Holds(heard, "AT+CMGS=")) {
        say(kSendingSms);
        marks.sendingSms = true;
    } else if (marks.sendingSms && (Holds(heard, "+CMS ERROR:") || Holds(heard, "+CME ERROR:"))) {
        const std::optional<std::uint32_t> code = ParseGsmErrorCode(heard);
        const std::optional<std::string> text = code ? GsmErrorText(*code, texts) : std::nullopt;
        lines += texts(kSmsFailed) + " (" + text.value_or(texts(kUnknownGsmError)) + ")\r\n";
        marks.sendingSms = false;
    } else if (Holds(heard, "+CMGS:")) {
        if (Holds(heard, "OK")) {
            say(kSmsSent);
            marks.sendingSms = false;  // Sent: a later error is not this message's.
        }
    } else if (Holds(heard, "AT+CMGL=4")) {
        once(marks.waitingToReceive, kWaitingToReceive);
    } else if (const auto listed = heard.find("+CMGL: "); listed != std::string_view::npos) {
        const auto number = [](std::string_view text) {
            unsigned long value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        };
        const auto comma = heard.rfind(',');
        lines += texts(kReceivedSms) + " (" + texts(kPosition) +
                 fmt::format(" {}, ", number(heard.substr(listed + 7))) + texts(kLength) +
                 fmt::format(" {})\r\n", comma == std::string_view::npos ? 0 : number(heard.substr(comma + 1)));
    } else if (Holds(heard, "AT+CPOF") || Holds(heard, "AT+WCBM=\"")) {
        once(marks.poweringOff, kPoweringOff);
    } else {
        lines += CommentOnBearer(heard, marks.bearer, texts);
    }
    if (Holds(heard, "GSM OFF")) {
        say(kModemOff);
        modemOff = true;
    }
    return lines;
}

std::string FormatOmbrelDetails(const OmbrelDetails& details, const TextSource& texts) {
    std::string report = texts(kOmbrelVersion) + fmt::format(": {:.2f} (", details.versionNumber / 100.0) +
                         texts((details.status[0] & 1) != 0 ? kLogging : kStandby) + ")\r\n";
    const std::uint32_t serial = details.serial[5] | details.serial[6] << 8 | details.serial[7] << 16 |
                                 static_cast<std::uint32_t>(details.serial[8]) << 24;
    report += texts(kSerialNumber) + fmt::format(": 20{:09}\r\n", serial);
    report += WakeUpLine(details.wakeUp, texts);
    report += TriggerLines(details.triggers[0], texts);
    report += MessageCountLines(details.messageCount, texts);
    report += SentTimeLines(details.sentTimes, texts);
    report += EventLogLine(details.eventLogPointers, texts);
    return report;
}

void ReadOmbrelDetails(Link& link, ToolHost& host, const FeatureLookup& features, const TextSource& texts,
                       WatchText& report) {
    using namespace diagnostics_code;
    Begin(link, host);
    report.Clear();
    const Identity identity = Identify(link, features);
    if (identity != Identity::Ombrel) return EndIdentified(link, host, identity);
    OmbrelDetails details;
    details.versionNumber = link.State().versionNumber;
    const std::pair<Block, Bytes*> reads[] = {{kStatusBlock, &details.status},
                                              {kSerialBlock, &details.serial},
                                              {kWakeUpBlock, &details.wakeUp},
                                              {kTriggerBlock, &details.triggers},
                                              {kMessageCountBlock, &details.messageCount},
                                              {kSentTimesBlock, &details.sentTimes},
                                              {kEventLogBlock, &details.eventLogPointers}};
    for (const auto& [block, into] : reads) {
        auto data = ReadLoggerMemory(link, block.address, block.count);
        if (!data) return EndIdentified(link, host, Identity::Failed);
        if (link.Cancelled()) return EndIdentified(link, host, Identity::Cancelled);
        *into = std::move(*data);
    }
    report.Append(FormatOmbrelDetails(details, texts));
    host.Post(kTextChanged);
    EndLoggerSession(link);
    host.Post(kFinished);
}

void WatchOmbrelTalk(Link& link, ToolHost& host, WatchRequest request, const FeatureLookup& features,
                     const TextSource& texts, WatchText& commentary) {
    using namespace diagnostics_code;
    Begin(link, host);
    commentary.Clear();
    const auto say = [&](int text) {
        commentary.Append(texts(text) + "\r\n");
        host.Post(kTextChanged);
    };
    if (request != WatchRequest::None) {
        say(kWakingOmbrel);
        const Identity identity = Identify(link, features);
        if (identity != Identity::Ombrel) return EndIdentified(link, host, identity);
        const bool gather = request == WatchRequest::DataGather;
        say(gather ? kRequestingGather : kRequestingSend);
        const std::uint8_t ask[] = {gather ? kDataGather : kSendData};
        if (!WriteLoggerMemory(link, gather ? kDataGatherRequest : kSendDataRequest, ask)) {
            return EndIdentified(link, host, Identity::Failed);
        }
    }
    say(kWaitingForOmbrel);
    EndLoggerSession(link);
    if (!SetPortBaud(link, kTalkBaud)) {
        SetPortBaudBeforeUse(link, kLoggerBaud);
        host.Post(kFailed);
        return;
    }
    WatchMarks marks;
    bool heardBefore = false;
    for (std::uint32_t cycle = 0; !link.Cancelled(); ++cycle) {
        host.Post(kWatchCycle, cycle | (heardBefore ? kHeardBefore : 0));
        const Bytes heard = link.PortReadTimed(kLongestRead, kReadGap, kReadSlice);
        heardBefore = !heard.empty();
        if (heard.empty()) continue;
        bool modemOff = false;
        const std::string lines = CommentOnTalk(AsText(heard), marks, texts, modemOff);
        if (!lines.empty()) {
            commentary.Append(lines);
            host.Post(kTextChanged);
        }
        if (modemOff) break;
    }
    SetPortBaudBeforeUse(link, kLoggerBaud);
    host.Post(kFinished);
}

}  // namespace qarv::comms
