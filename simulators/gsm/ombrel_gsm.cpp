#include "simulators/gsm/ombrel_gsm.h"

namespace qarv::sim {

namespace {

constexpr unsigned kModemBaud = 9600;
constexpr unsigned kLoggerBaud = 1200;
constexpr std::uint16_t kDataGatherRequest = 0x02B2;
constexpr std::uint16_t kSendDataRequest = 0x02B3;
constexpr std::size_t kLongestAnswer = 255;
constexpr Milliseconds kModemDelay{40};
constexpr Milliseconds kTalkStart{600};
constexpr Milliseconds kBetweenSteps{250};  // The watch reads each step on its own after a pause of 100 ms.

std::string Answered(const std::string& command, const std::string& answer, bool ok) {
    std::string text = command + "\r";
    if (!answer.empty()) text += "\r\n" + answer + "\r\n";
    if (ok) text += "\r\nOK\r\n";
    return text.substr(0, kLongestAnswer);
}

// Both sides of the logger's talk with its modem, one step a read.
std::vector<std::string> TalkSteps(GsmTalk talk, std::optional<int> smsError) {
    if (talk == GsmTalk::DataCall) {
        return {"AT\r\r\nOK\r\n",          "\r\n+WIND: 3\r\n",         "AT+CGREG?\r\r\n+CGREG: 0,1\r\n\r\nOK\r\n",
                "AT+WIPCFG=1\r\r\nOK\r\n", "AT+WIPBR=1,6\r\r\nOK\r\n", "AT+WIPBR=4,6,0\r\r\nOK\r\n",
                "\r\n+WIPREADY: 2,1\r\n",  "\r\nCONNECT\r\n",          "\r\n+WIPPEERCLOSE: 2,1\r\n",
                "AT+WIPCFG=0\r\r\nOK\r\n", "AT+CPOF\r\r\nOK\r\n",      "GSM OFF\r\n"};
    }
    std::vector<std::string> steps{"AT\r\r\nOK\r\n", "AT+CIMI\r\r\n234150123456789\r\n\r\nOK\r\n",
                                   "AT+CREG?\r\r\n+CREG: 0,1\r\n\r\nOK\r\n", "AT+CMGS=\"+447700900123\"\r\r\n> "};
    if (smsError) {
        steps.push_back("\r\n+CMS ERROR: " + std::to_string(*smsError) + "\r\n");
    } else {
        steps.push_back("\r\n+CMGS: 12\r\n\r\nOK\r\n");
    }
    steps.insert(steps.end(), {"AT+CMGL=4\r", "\r\n+CMGL: 3,\"REC UNREAD\",\"+447700900456\",,25\r\n\r\nOK\r\n",
                               "AT+CPOF\r\r\nOK\r\n", "GSM OFF\r\n"});
    return steps;
}

}  // namespace

bool OmbrelGsm::Hear(ByteView bytes, unsigned baud, WireTime at) {
    if (armed_) {
        const GsmTalk talk = *armed_;
        armed_.reset();
        Play(talk, at);
    }
    if (!passing_) return false;
    if (baud == kLoggerBaud) {
        // The cable is back at the logger's own rate: the logger takes its line back.
        passing_ = false;
        sendingBaud_ = 0;
        line_.clear();
        return false;
    }
    if (baud != kModemBaud) return true;
    for (const std::uint8_t byte : bytes) {
        if (byte != '\r') {
            if (byte != '\n') line_ += static_cast<char>(byte);
            continue;
        }
        const std::string command = std::move(line_);
        line_.clear();
        if (command == "Q") {
            passing_ = false;
            sendingBaud_ = 0;
            return true;
        }
        if (!command.empty()) Answer(command, at);
    }
    return true;
}

bool OmbrelGsm::TerminalLine(std::string_view line, WireTime at) {
    if (line != "G") return false;
    const std::string answer = !config_.battery ? "\rN\r" : !config_.modem ? "\rE\r" : "\rG\r";
    send_(AsBytesOf(answer), at, kModemDelay);
    if (config_.battery && config_.modem) {
        passing_ = true;
        sendingBaud_ = kModemBaud;
        line_.clear();
    }
    return true;
}

void OmbrelGsm::MemoryWritten(std::uint16_t address) {
    if (address == kDataGatherRequest || address == kSendDataRequest) requested_ = config_.talk;
}

void OmbrelGsm::SessionEnded(WireTime at) {
    if (!requested_) return;
    const GsmTalk talk = *requested_;
    requested_.reset();
    Play(talk, at);
}

void OmbrelGsm::Play(GsmTalk talk, WireTime at) {
    const unsigned kept = sendingBaud_;
    sendingBaud_ = kModemBaud;
    Milliseconds after = kTalkStart;
    for (const std::string& step : TalkSteps(talk, config_.smsError)) {
        send_(AsBytesOf(step), at, after);
        const auto sending = ByteTime(kModemBaud) * static_cast<WireTime::rep>(step.size());
        after += std::chrono::ceil<Milliseconds>(sending) + kBetweenSteps;
    }
    sendingBaud_ = kept;
}

void OmbrelGsm::Answer(const std::string& command, WireTime at) {
    if (config_.silent) return;
    commands_.push_back(command);
    send_(AsBytesOf(AnswerTo(command)), at, kModemDelay);
}

std::string OmbrelGsm::AnswerTo(const std::string& command) {
    const auto error = [&](std::string_view kind, int number) {
        return Answered(command, std::string(kind) + " ERROR: " + std::to_string(number), false);
    };
    if (command == "AT" || command == "AT+CMEE=1") return Answered(command, "", true);
    if (command == "AT+CGSN") return Answered(command, config_.imei, true);
    if (command == "AT+FLID?") return Answered(command, config_.productSerial, true);
    if (command == "AT+CIMI") {
        const int asked = imsiAsked_++;
        if (asked < config_.busyImsiAnswers) return error("+CME", 515);
        if (asked < config_.busyImsiAnswers + config_.failedImsiAnswers) return Answered(command, "ERROR", false);
        if (config_.imsiError) return error("+CME", *config_.imsiError);
        return Answered(command, config_.imsi, true);
    }
    if (command == "AT+CCID") return Answered(command, "+CCID: \"" + config_.simCard + "\"", true);
    if (command == "AT+CREG?") {
        const bool registered = registrationAsked_++ >= config_.unregisteredAnswers;
        const std::string state = !registered ? "2" : config_.roaming ? "5" : "1";
        return Answered(command, "+CREG: 0," + state, true);
    }
    if (command == "AT+WCBM?") {
        const std::string record = config_.badReserveRecord ? "12,34" : config_.reserveRecord;
        return Answered(command, "+WCBM: \"" + record + "\"", true);
    }
    if (command == "AT+CSCA?") {
        if (config_.noServiceCentre) return error("+CMS", 330);
        return Answered(command, "+CSCA: " + config_.serviceCentre, true);
    }
    if (command == "AT+CCED=0,3" && (!config_.cellScans || cellsAsked_++ < *config_.cellScans)) {
        return Answered(command, "+CCED: " + config_.cells, true);
    }
    return Answered(command, "ERROR", false);
}

}  // namespace qarv::sim
