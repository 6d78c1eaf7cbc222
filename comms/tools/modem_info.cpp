#include "comms/tools/modem_info.h"

#include <fmt/format.h>

#include "comms/link/commands.h"
#include "comms/tools/ombrel_diagnostics.h"

namespace qarv::comms {

namespace {

using namespace modem_text;

constexpr std::size_t kAnswerStart = 7;  // After "+CCED: ".
constexpr std::size_t kNeighbourFields = 7;
constexpr std::size_t kCodeLength = 5;  // Three digits of the country, two of the network.
constexpr std::size_t kLongestName = 254;
constexpr int kTries = 10;
constexpr int kLongWait = 15;  // Seconds, after which the ticker warns.
constexpr int kMostDots = 10;
constexpr std::int64_t kNoneShown = 9999;
constexpr std::size_t kLongestRead = 255;

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "+CME ERROR: 10": the first "10" is its last two characters.
bool EndsWithCode(std::string_view answer, std::string_view code) {
    return answer.size() >= 2 && answer.find(code) == answer.size() - 2;
}

// The characters of the text with a blank after each group but the last.
std::string Grouped(std::string_view text, std::initializer_list<std::size_t> groups) {
    std::string grouped;
    std::size_t at = 0;
    for (const std::size_t length : groups) {
        if (!grouped.empty()) grouped += ' ';
        grouped += text.substr(std::min(at, text.size()), length);
        at += length;
    }
    return grouped;
}

class Run {
public:
    explicit Run(const ModemInfoContext& context) : c_(context), link_(context.link) {}

    void Go() {
        while (!c_.control.pauseAck) {
            if (Cancelled()) {
                c_.control.pauseRequest = false;
                return;
            }
            link_.Pause(std::chrono::milliseconds(100));
        }
        const unsigned kept = c_.control.baud;
        SwitchTo(0);
        // Each question that goes unanswered says so on the display itself.
        if (OpenMonitorPort(link_, c_.ports, c_.control, c_.host)) Questions();
        // However the run ends, the monitor gets its port back at its own rate.
        c_.host.ShowBaud(MonitorBaudIndex(kept).value_or(0));
        c_.control.baud = kept;
        link_.CloseComPort();
        c_.control.pauseRequest = false;
    }

private:
    [[nodiscard]] bool Cancelled() const { return c_.control.modemInfoCancel; }
    [[nodiscard]] std::string Text(int id) const { return c_.texts(id); }
    void Say(std::string_view text) const { c_.display.Append(text); }

    void SwitchTo(int index) const {
        c_.host.ShowBaud(index);
        c_.control.baud = kMonitorBauds[index];
    }

    // The first line of the modem's answer, after its echo; empty when there is none.
    std::string Ask(std::string_view command, int wait, int total) {
        link_.PurgePort();
        std::string answer(command);
        answered_ = SendModemCommand(link_, answer, std::chrono::milliseconds(wait), std::chrono::milliseconds(total));
        if (!answered_ && answer.ends_with('\r')) answer.clear();  // Not even written.
        return answer;
    }

    // The clock starts as the modem is first questioned and again for the initialisation; only then is the second
    // last shown forgotten, so that a label's first tick in the same second as the one before shows nothing.
    void StartClock() {
        clockStart_ = link_.Time().Ticks();
        lastShown_ = kNoneShown;
        NewTicker();
    }
    // A label's line, on which no ticker value stands yet.
    void NewTicker() { tickerShown_ = false; }

    // Once a second while a question is repeated: how long the modem has taken so far.
    void Tick(int warning) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(link_.Time().Ticks() - clockStart_).count();
        if (seconds == lastShown_) return;
        lastShown_ = seconds;
        std::string ticker = fmt::format("+{} ", seconds) + Text(kSeconds);
        if (seconds >= kLongWait) ticker += Text(warning);
        c_.display.ReplaceAfterLastTab(ticker);
        tickerShown_ = true;
    }
    void EndTicker(std::string_view text) {
        c_.display.ReplaceAfterLastTab(text);
        tickerShown_ = false;
    }
    void AfterTicker(int text) const { Say((tickerShown_ ? "  " : "") + Text(text)); }

    // The logger's identity, which comes before it listens: the modem's answers are what count.
    void PassOverIdentity() {
        std::ignore =
            link_.PortReadTimed(kLongestRead, std::chrono::milliseconds(200), std::chrono::milliseconds(2000));
        link_.PurgePort();
    }

    bool Questions() {
        if (!Connect()) return false;
        link_.PurgePort();
        StartClock();
        return Wake() && AskSerialNumbers() && AskImsi() && AskSimCard() && AskRegistration() && AskReserve() &&
               AskServiceCentre() && ShowReserve() && ScanCells();
    }

    // The logger is woken and puts its modem through to the cable, at the modem's rate.
    bool Connect() {
        c_.display.Set(Text(kWaking));
        link_.WriteAheadOfReply("\r");
        link_.Pause(std::chrono::milliseconds(1000));
        link_.WriteAheadOfReply("C");
        PassOverIdentity();
        link_.WriteAheadOfReply("G\r");
        const Bytes reply =
            link_.PortReadTimed(kLongestRead, std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
        if (Cancelled()) return false;
        const std::string_view answer = AsText(reply);
        if (Holds(answer, "N\r")) {
            Say(Text(kNoBattery));
            return false;
        }
        if (Holds(answer, "E\r")) {
            Say(Text(kNoModem));
            return false;
        }
        SwitchTo(3);
        return OpenMonitorPort(link_, c_.ports, c_.control, c_.host);
    }

    bool Wake() {
        for (int i = 0; i < kTries; ++i) {
            link_.WriteAheadOfReply("AT\r");
            const Bytes answer =
                link_.PortReadTimed(kLongestRead, std::chrono::milliseconds(200), std::chrono::milliseconds(1000));
            if (Cancelled()) return false;
            if (!answer.empty()) return true;
        }
        Say(Text(kNoResponse));
        return false;
    }

    bool AskSerialNumbers() {
        Say(Text(kImei));
        std::string answer(Ask("AT+CGSN", 200, 2000));
        if (answered_ && answer.size() >= 15) Say(Grouped(answer, {6, 2, 6, 1}));
        Say("\r\n");
        Say(Text(kProductSerial));
        answer = Ask("AT+FLID?", 200, 2000);
        Say(answered_ ? "20" + answer : Text(kUndefined));
        Say("\r\n");
        return !Cancelled();
    }

    // A SIM error that ends the run, in place of the ticker.
    bool SimRefused(std::string_view answer) {
        if (EndsWithCode(answer, "10")) {
            EndTicker(Text(kNoSim));
            return true;
        }
        if (EndsWithCode(answer, "11")) {
            EndTicker(Text(kPinEnabled));
            return true;
        }
        return false;
    }

    bool AskImsi() {
        Say(Text(kImsi));
        Ask("AT+CMEE=1", 200, 2000);  // Numbered errors, where the modem has them.
        NewTicker();
        int busy = 0;
        while (!Cancelled()) {
            const std::string answer = Ask("AT+CIMI", 200, 1000);
            const bool error = Holds(answer, "ERR");
            if (!answer.empty() && answer[0] != '+' && !error) {
                const std::optional<std::string> name = ServiceProviderName(answer, c_.providers);
                EndTicker(fmt::format("{} {}  ", answer.substr(0, kCodeLength),
                                      answer.substr(std::min(kCodeLength, answer.size()))) +
                          (name ? "<" + *name + ">" : Text(kUnknownProvider)) + "\r\n");
                return true;
            }
            if (error && Holds(answer, "515")) {
                if (++busy == kTries) {
                    EndTicker(Text(kTimeout));
                    return false;
                }
                Tick(kLongRegistration);
                link_.Pause(std::chrono::milliseconds(300));
                continue;
            }
            if (error && SimRefused(answer)) return false;
            // An empty answer, a bare "ERROR" or another: the SIM is asked again.
            Tick(kLongRegistration);
        }
        return false;
    }

    bool AskSimCard() {
        Say(Text(kSimCard));
        NewTicker();
        std::string answer;
        for (int failed = 0;;) {
            if (Cancelled()) return false;
            answer = Ask("AT+CCID", 500, 1000);
            if (!answer.empty() && !(Holds(answer, "ERR") && Holds(answer, "515"))) break;
            if (++failed == kTries) return false;
            Tick(kLongRegistration);
        }
        if (!Holds(answer, "+CCID")) {
            // Each failure writes its one text and ends the run: a refused SIM is not also "*** FAILED ***".
            if (Holds(answer, "ERR") && SimRefused(answer)) return false;
            Say(Text(kFailed));
            return false;
        }
        EndTicker(Grouped(std::string_view(answer).substr(std::min<std::size_t>(8, answer.size()), 19), {4, 4, 4, 7}) +
                  "\r\n");
        return true;
    }

    bool AskRegistration() {
        Say(Text(kRegistering));
        NewTicker();
        while (!Cancelled()) {
            const std::string answer = Ask("AT+CREG?", 200, 1000);
            const bool home = Holds(answer, ",1");
            if (Holds(answer, "+CREG") && (home || Holds(answer, ",5"))) {
                AfterTicker(home ? kHome : kRoaming);
                return true;
            }
            Tick(kLongRegistration);
            link_.Pause(std::chrono::milliseconds(200));
        }
        return false;
    }

    bool AskReserve() {
        Say(Text(kInitialising));
        StartClock();
        while (!Cancelled()) {
            const std::string answer = Ask("AT+WCBM?", 200, 1000);
            if (Holds(answer, "+WCBM")) {
                AfterTicker(kSimInitialised);
                reserve_ = answer.size() > 8 ? answer.substr(8) : std::string();
                return true;
            }
            if (Holds(answer, "ERR") && !Holds(answer, "515")) {
                Say(answer + "\r\n");
                Say(Text(kFailed));
                return false;
            }
            Tick(kLongInit);
        }
        return false;
    }

    bool AskServiceCentre() {
        Say(Text(kServiceCentre));
        const std::string answer = Ask("AT+CSCA?", 200, 1000);
        if (Holds(answer, "ERR")) {
            Say(Holds(answer, " 330") ? Text(kNoServiceCentre) : answer + "\r\n");
        } else if (const auto centre = answer.find("+CSCA"); centre != std::string::npos) {
            Say(answer.substr(std::min(centre + 7, answer.size())) + "\r\n");
        }
        return !Cancelled();
    }

    bool ShowReserve() {
        Say(Text(kReserve));
        const auto record = ParseCbmRecord(reserve_);
        if (!record) {
            Say(Text(kInvalid));
            return true;
        }
        const DateTime updated = DayNumberToDate((*record)[2], false);
        Say(fmt::format("{}\r\n", (*record)[1]));
        Say(Text(kTotalMessages) + fmt::format("{}\r\n", (*record)[3]));
        Say(Text(kMessageUpdate) + fmt::format("{:02}/{:02}/{:02}\r\n", updated.day, updated.month, updated.year));
        return true;
    }

    bool ScanCells() {
        const std::size_t blockStart = c_.display.Size();
        Say(Text(kCellHeadings));
        for (int dots = 1; !Cancelled();) {
            const std::string answer = Ask("AT+CCED=0,3", 500, 1000);
            if (answer.empty()) continue;
            c_.display.CutTo(blockStart);
            if (!Holds(answer, "+CCED")) {
                Say(Text(kNoSignal));
                return false;
            }
            Say(CellBlock(ParseCellInfo(answer), dots));
            dots = dots % kMostDots + 1;
        }
        return false;
    }

    [[nodiscard]] std::string CellBlock(const std::vector<CellInfo>& cells, int dots) const {
        std::string block = Text(kBaseStations) + Text(kMainCell);
        for (std::size_t i = 1; i < cells.size(); ++i) block += Text(kNeighbour) + fmt::format("{}", i);
        block += Text(kNetworks);
        for (const CellInfo& cell : cells) {
            const std::string code = fmt::format("{:03}{:02}", cell.mcc, cell.mnc);
            block += "\t" + ServiceProviderName(code, c_.providers).value_or("");
        }
        const auto row = [&](int heading, std::string_view format, std::uint32_t CellInfo::*field) {
            block += Text(heading);
            for (const CellInfo& cell : cells) block += fmt::format(fmt::runtime(format), cell.*field);
        };
        row(kAreaCodes, "\t{:04x}", &CellInfo::lac);
        row(kCellIds, "\t{:04x}", &CellInfo::ci);
        row(kBsics, "\t{}", &CellInfo::bsic);
        row(kCarriers, "\t{}", &CellInfo::carrier);
        row(kLevels, "\t{}", &CellInfo::level);
        return block + "\r\n" + Text(kScanning) + std::string(static_cast<std::size_t>(dots), '.') + "\r\n";
    }

    const ModemInfoContext& c_;
    Link& link_;
    Milliseconds clockStart_{};
    std::int64_t lastShown_ = kNoneShown;
    bool tickerShown_ = false;
    bool answered_ = false;  // The last question's answer ended with "OK".
    std::string reserve_;
};

}  // namespace

std::vector<CellInfo> ParseCellInfo(std::string_view answer) {
    std::size_t at = std::min(kAnswerStart, answer.size());
    const auto decimal = [&] {
        std::uint32_t value = 0;
        while (at < answer.size() && IsDigit(answer[at]))
            value = value * 10 + static_cast<std::uint32_t>(answer[at++] - '0');
        ++at;  // The separator.
        return value;
    };
    const auto hex = [&] {
        std::uint32_t value = 0;
        for (; at < answer.size() && answer[at] != ',' && answer[at] != '\r'; ++at) {
            const char c = answer[at];
            const int digit = IsDigit(c)                               ? c - '0'
                              : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                       : -1;
            if (digit < 0) break;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        ++at;
        return value;
    };
    const auto neighbour = [&] {
        CellInfo cell;
        cell.mcc = decimal();
        cell.mnc = decimal();
        cell.lac = hex();
        cell.ci = hex();
        cell.bsic = decimal();
        cell.carrier = decimal();
        cell.level = decimal();
        return cell;
    };
    std::vector<CellInfo> cells{neighbour()};
    CellInfo& serving = cells.front();
    serving.levelFull = decimal();
    serving.levelSub = decimal();
    serving.quality = decimal();
    serving.qualityFull = decimal();
    serving.qualitySub = decimal();
    serving.idleSlot = decimal();
    while (cells.size() < kMostCells && at < answer.size() && answer.size() - at > kNeighbourFields) {
        cells.push_back(neighbour());
    }
    return cells;
}

std::optional<std::array<std::uint16_t, 4>> ParseCbmRecord(std::string_view text) {
    std::array<std::uint16_t, 4> numbers{};
    std::size_t at = 0;
    for (std::uint16_t& number : numbers) {
        if (at > text.size()) return std::nullopt;
        while (at < text.size() && IsDigit(text[at]))
            number = static_cast<std::uint16_t>(number * 10 + (text[at++] - '0'));
        ++at;
    }
    return numbers;
}

std::optional<std::string> ServiceProviderName(std::string_view code, const std::optional<std::string>& list) {
    if (!list || code.size() < kCodeLength) return std::nullopt;
    const std::string_view text = *list;
    std::size_t at = text.find(code.substr(0, kCodeLength));
    if (at == std::string_view::npos) return std::nullopt;
    for (int fields = 0; fields < 5; ++fields) {
        at = text.find(';', at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    }
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (end <= at) return std::nullopt;
    return std::string(text.substr(at, std::min(end - at, kLongestName)));
}

void RunModemInfo(const ModemInfoContext& context) {
    Run(context).Go();
}

}  // namespace qarv::comms
