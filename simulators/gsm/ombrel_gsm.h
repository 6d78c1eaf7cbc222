// The GSM side of a simulated GSM logger: its modem, which the logger can put through to the cable at 9600 baud,
// and the talk with the modem that the logger has when it sends an SMS or makes a data call, which the PC hears.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulators/wire/device.h"

namespace qarv::sim {

enum class GsmTalk { Sms, DataCall };

struct GsmModemConfig {
    bool battery = true;            // Without, "G" answers "N".
    bool modem = true;              // Without, "G" answers "E".
    bool silent = false;            // The modem answers nothing.
    int busyImsiAnswers = 0;        // "+CME ERROR: 515" to so many "AT+CIMI" first.
    int failedImsiAnswers = 0;      // Then a bare "ERROR" to so many.
    std::optional<int> imsiError;   // "+CME ERROR: n" to every "AT+CIMI": 10 no SIM, 11 PIN.
    bool noServiceCentre = false;   // "+CMS ERROR: 330" to "AT+CSCA?".
    int unregisteredAnswers = 0;    // "+CREG: 0,2" to so many "AT+CREG?" first.
    bool roaming = false;           // Then ",5" in place of ",1".
    bool badReserveRecord = false;  // A message reserve record with two numbers.
    std::optional<int> cellScans;   // After so many answers to "AT+CCED=0,3", "ERROR".
    std::string imsi = "234150123456789";
    std::string imei = "351234567890123";
    std::string productSerial = "81234567";
    std::string simCard = "8944100030123456789";
    std::string serviceCentre = "\"+447785016005\",145";
    std::string reserveRecord = "3,95,8632,100";
    std::string cells = "234,15,0a1b,4c2d,37,62,40,40,40,0,0,0,0,234,15,0a1b,4c2e,35,70,30,234,10,0B00,1F2E,22,80,25";

    // The talk that a request ('M' to 0x02B2 or 0x02B3, then 'Q') starts.
    GsmTalk talk = GsmTalk::Sms;
    std::optional<int> smsError;  // "+CMS ERROR: n" in place of "+CMGS:".
};

class OmbrelGsm {
public:
    using Send = std::function<void(ByteView bytes, WireTime at, Milliseconds after)>;

    explicit OmbrelGsm(GsmModemConfig config) : config_(std::move(config)) {}

    void SendWith(Send send) { send_ = std::move(send); }

    // The next thing heard starts this talk, whatever the logger was asked.
    void PlayNext(GsmTalk talk) { armed_ = talk; }

    // The logger's hooks. Each is true when the GSM side took what was heard.
    [[nodiscard]] bool Hear(ByteView bytes, unsigned baud, WireTime at);
    [[nodiscard]] bool TerminalLine(std::string_view line, WireTime at);
    void MemoryWritten(std::uint16_t address);
    void SessionEnded(WireTime at);

    // The rate of what it sends now; 0 while the logger speaks for itself.
    [[nodiscard]] unsigned SendingBaud() const { return sendingBaud_; }
    // Each AT command that the modem answered.
    [[nodiscard]] const std::vector<std::string>& Commands() const { return commands_; }

private:
    void Answer(const std::string& command, WireTime at);
    [[nodiscard]] std::string AnswerTo(const std::string& command);
    void Play(GsmTalk talk, WireTime at);

    GsmModemConfig config_;
    Send send_;
    bool passing_ = false;
    std::string line_;
    std::optional<GsmTalk> requested_;
    std::optional<GsmTalk> armed_;
    unsigned sendingBaud_ = 0;
    int imsiAsked_ = 0;
    int registrationAsked_ = 0;
    int cellsAsked_ = 0;
    std::vector<std::string> commands_;
};

}  // namespace qarv::sim
