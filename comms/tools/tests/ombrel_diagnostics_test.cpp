// The diagnostics of a GSM logger: its report and the commentary on its talk with its modem, against the simulated
// logger and the string table that the user sees.
#include "comms/tools/ombrel_diagnostics.h"

#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

const TextSource& Texts() {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> texts = qarv::test::ReadResourceTexts("comms/res/gsm.rc");
        texts.merge(qarv::test::ReadResourceTexts("comms/res/gsm_tools.rc"));
        return texts;
    }();
    static const TextSource source = [](int id) {
        const auto found = table.find(id);
        return found == table.end() ? std::string() : found->second;
    };
    return source;
}

TEST(DayNumbers, TwelveMonthsOf31DaysAYear) {
    EXPECT_EQ(DayNumberToDate(0, false), MakeDateTime(2000, 1, 1));
    EXPECT_EQ(DayNumberToDate(8632, false), MakeDateTime(2023, 3, 15));  // 23 * 372 + 2 * 31 + 14.
    EXPECT_EQ(DayNumberToDate(8632, true), MakeDateTime(2023, 4, 14));
    EXPECT_EQ(DayNumberToDate(65533, false).year, 2000 + 176 % 100);
    EXPECT_EQ(DayNumberToDate(65534, true), DateTime{});
    EXPECT_EQ(DayNumberToDate(65535, false), DateTime{});
}

TEST(ProgressBar, TheMarkRunsToTheSixthCellAndBack) {
    const std::pair<std::uint32_t, std::string> cases[] = {{0, "[+-----]"},
                                                           {1, "[-+----]"},
                                                           {5, "[-----+]"},
                                                           {6, "[----+-]"},
                                                           {9, "[-+----]"},
                                                           {13, "[---+--]"},
                                                           {diagnostics_code::kHeardBefore | 2, "[--*---]"}};
    for (const auto& [value, bar] : cases) EXPECT_EQ(ProgressBarText(value), bar) << value;
}

TEST(WatchText, AFullTextDropsItsOldestLines) {
    WatchText text;
    for (int i = 0; i < 500; ++i) text.Append(fmt::format("line {:03}\r\n", i));
    const std::string shown = text.Text();
    EXPECT_LE(shown.size(), WatchText::kRoom);
    EXPECT_TRUE(shown.starts_with("line ")) << shown.substr(0, 20);
    EXPECT_TRUE(shown.ends_with("line 499\r\n"));
}

TEST(WatchComments, EachReadGetsItsFirstMatch) {
    WatchMarks marks;
    bool off = false;
    const auto comment = [&](std::string_view heard) { return CommentOnTalk(heard, marks, Texts(), off); };
    EXPECT_EQ(comment("AT\r\r\nOK\r\n"), "Ombrel Awake. Checking Modem\r\n");
    EXPECT_EQ(comment("AT+CREG?\r"), "Waiting for Modem Registration\r\n");
    EXPECT_EQ(comment("AT+CIMI\r"), "");  // Once only.
    EXPECT_EQ(comment("AT+CMGS=\"123\"\r"), "Ombrel Sending SMS\r\n");
    EXPECT_EQ(comment("\r\n+CMGS: 12\r\n"), "");  // Not sent until its OK.
    EXPECT_EQ(comment("\r\n+CMGS: 12\r\n\r\nOK\r\n"), "SMS Sent OK\r\n");
    // Once sent, a later error is not the message's.
    EXPECT_EQ(comment("\r\n+CMS ERROR: 500\r\n"), "");
    EXPECT_EQ(comment("AT+CMGS=\"123\"\r"), "Ombrel Sending SMS\r\n");
    EXPECT_EQ(comment("+CME ERROR: 10\r\n"), "SMS Send FAILED (SIM not inserted)\r\n");
    EXPECT_EQ(comment("AT+CMGS=\"123\"\r"), "Ombrel Sending SMS\r\n");
    EXPECT_EQ(comment("+CMS ERROR: 9\r\n"), "SMS Send FAILED (Unknown GSM Error)\r\n");
    EXPECT_EQ(comment("+CMGL: 4,\"REC UNREAD\",\"+44\",,31\r\n"), "Received SMS (pos 4, length 31)\r\n");
    EXPECT_FALSE(off);
    EXPECT_EQ(comment("AT+CPOF\r\r\nOK\r\nGSM OFF\r\n"), "Powering Off Modem\r\nGSM modem OFF\r\n");
    EXPECT_TRUE(off);
}

TEST(WatchComments, ADataCallIsFollowedByItsBearerState) {
    std::uint32_t bearer = 0;
    const auto comment = [&](std::string_view heard) { return CommentOnBearer(heard, bearer, Texts()); };
    EXPECT_EQ(comment("CME ERROR: 843"), "Error, GPRS connection terminated early.\r\n");
    EXPECT_EQ(bearer, 8U);
    bearer = 0;
    EXPECT_EQ(comment("SHUTDOWN"), "");  // Nothing was open.
    EXPECT_EQ(comment("+CGREG: 0,1\r\nAT+WIPBR=1,6\r"), "Modem ready for GPRS\r\nGPRS bearer is open\r\n");
    EXPECT_EQ(comment("CONNECT"), "Ombrel in data mode\r\n");
    EXPECT_EQ(bearer, 7U);
    EXPECT_EQ(comment("CME ERROR: 843"), "");  // Only before the call is up.
    EXPECT_EQ(comment("SHUTDOWN"), "Socket closed by peer\r\n");
    EXPECT_EQ(bearer, 13U);
    EXPECT_EQ(comment("+CME ERROR: 812"), "Error setting up the GPRS connection.  \r\n\tCheck APN details\r\n");
}

class Diagnostics : public LinkFixture {
protected:
    struct Recorder final : ToolHost {
        void Post(std::uint32_t code, std::int64_t /*detail*/) override {
            if (code != diagnostics_code::kWatchCycle && code != diagnostics_code::kTextChanged) codes.push_back(code);
        }
        bool Ask(ToolQuestion /*question*/) override { return true; }
        std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }
        std::vector<std::uint32_t> codes;
    };

    static sim::VskLoggerConfig Ombrel(std::string idText = "C371") {
        sim::VskLoggerConfig config;
        config.idText = std::move(idText);
        config.address = 0x2A;
        Bytes sentTimes(48);
        const auto sent = [&](int channel, std::array<std::uint8_t, 6> ymdhms) {
            const int j = channel - 1;
            sentTimes[2 * j] = ymdhms[0];
            sentTimes[2 * j + 1] = ymdhms[1];
            sentTimes[16 + 2 * j] = ymdhms[2];
            sentTimes[17 + 2 * j] = ymdhms[3];
            sentTimes[32 + 2 * j] = ymdhms[4];
            sentTimes[33 + 2 * j] = ymdhms[5];
        };
        sent(1, {0, 0, 0, 0, 0, 255});
        for (int channel = 2; channel <= 8; ++channel) sent(channel, {23, 4, 9, 0, 0, 255});
        sent(8, {23, 5, 9, 14, 5, 30});
        config.memory = {{0x0060, {0x01}},
                         {0x02D8, {0, 0, 0, 0, 0, 0x15, 0xCD, 0x5B, 0x07}},  // 123456789.
                         {0x0200, {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 6, 30}},
                         {0x0298, {0x0D}},
                         {0x02C0, {0, 0, 100, 0, 0xB8, 0x21, 5, 0, 30, 0}},  // Update day 8632.
                         {0x02AA, {0x00, 0xFE, 0x10, 0xFE, 0xF0, 0xFF}},
                         {0x0390, sentTimes}};
        config.gsm = std::make_shared<sim::OmbrelGsm>(sim::GsmModemConfig{});
        return config;
    }

    void Connect(sim::VskLogger& logger) {
        ports.Attach(3, logger);
        Open(3);
        state.protocol = Protocol::VskGsm;
        state.loggerAddress = 0x2A;
    }

    Recorder host;
    WatchText text;
};

TEST_F(Diagnostics, TheDetailsReportSaysWhatTheLoggerHolds) {
    sim::VskLogger logger(Ombrel());
    Connect(logger);
    ReadOmbrelDetails(link, host, {}, Texts(), text);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 10}));
    EXPECT_EQ(text.Text(),
              "Ombrel Version: 3.71 (Logging)\r\n"
              "Serial Number: 20123456789\r\n"
              "Wake-up weekly on Wednesday at 06:30\r\n\r\n"
              "Ombrel sends SMS messages:\r\n"
              "* When notepad or settings change\r\n* To sync its clock\r\n* When the error log changes\r\n\r\n"
              "Message Count:\r\nLeft: 70\r\nExpires: 14/04/2023\r\nSent: 35\r\n\r\n"
              "SMS Sent Times:\r\n"
              "Channel 1: UNKNOWN\r\nChannel 2: UNKNOWN\r\nChannel 3: UNKNOWN\r\nChannel 4: UNKNOWN\r\n"
              "Channel 5: UNKNOWN\r\nChannel 6: UNKNOWN\r\nChannel 7: UNKNOWN\r\n"
              "Channel 8: 14:05:30 (09/05/2023)\r\n\r\n"
              "32 bytes of error log left to send\r\n");
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);
}

TEST_F(Diagnostics, WakeUpModesAndTheMessageAllowance) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t enabled;
        std::string line;
    };
    const Case cases[] = {
        {0x15, 0x02, "Wake-up monthly on 21st at 06:30\r\n"},
        {0x03, 0x02, "Wake-up monthly on 3rd at 06:30\r\n"},
        {0x40, 0x02, "Wake-up daily at 06:30\r\n"},  // Bit 6 is no part of the schedule.
        {0x87, 0x00, "Wake-up weekly on Sunday at 06:30\r\nWAKE-UP DISABLED\r\n"},
        {0x80, 0x02, "Wake-up weekly on Sunday at 06:30\r\n"},
        {0x89, 0x02, "Wake-up weekly on UNKNOWN at 06:30\r\n"},
    };
    for (const Case& one : cases) {
        OmbrelDetails details{371,
                              {0},
                              Bytes(9),
                              Bytes(14),
                              {0},
                              {0, 0, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0},
                              Bytes(48, 255),
                              {0, 0xFE, 0x40, 0xFE, 0x40, 0xFE}};
        details.wakeUp[0] = one.enabled;
        details.wakeUp[11] = one.mode;
        details.wakeUp[12] = 6;
        details.wakeUp[13] = 30;
        const std::string report = FormatOmbrelDetails(details, Texts());
        EXPECT_NE(report.find(one.line), std::string::npos) << report;
        EXPECT_NE(report.find("Left: Unlimited\r\nExpires: Never\r\nSent: Unknown\r\n"), std::string::npos);
        EXPECT_NE(report.find("\r\n0 bytes of error log"), std::string::npos);
    }
}

TEST_F(Diagnostics, OnlyAGsmLoggerIsRead) {
    sim::VskLogger logger(Ombrel("U100"));
    Connect(logger);
    ReadOmbrelDetails(link, host, {}, Texts(), text);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(Diagnostics, ALoggerThatDoesNotSayWhatItIsFails) {
    sim::VskLogger logger(Ombrel());
    logger.Spoil(1, {sim::Fault::Drop}, true);
    Connect(logger);
    ReadOmbrelDetails(link, host, {}, Texts(), text);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 2}));
    WatchOmbrelTalk(link, host, WatchRequest::SendData, {}, Texts(), text);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 2, 1, 2}));
}

TEST_F(Diagnostics, GetMessagesAsksForADataGatherAndFollowsTheFailedSms) {
    sim::VskLoggerConfig config = Ombrel();
    sim::GsmModemConfig modem;
    modem.smsError = 500;
    config.gsm = std::make_shared<sim::OmbrelGsm>(modem);
    sim::VskLogger logger(config);
    Connect(logger);
    WatchOmbrelTalk(link, host, WatchRequest::DataGather, {}, Texts(), text);
    EXPECT_EQ(logger.Memory(0x02B2), 0x80);
    EXPECT_EQ(logger.Memory(0x02B3), 0x00);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 10}));
    EXPECT_EQ(text.Text(),
              "Waking Ombrel\r\nRequesting Data Gather\r\nWaiting for Ombrel\r\n"
              "Ombrel Awake. Checking Modem\r\nWaiting for Modem Registration\r\nOmbrel Sending SMS\r\n"
              "SMS Send FAILED (Unknown network error)\r\nWaiting to receive SMS\r\nReceived SMS (pos 3, length 25)\r\n"
              "Powering Off Modem\r\nGSM modem OFF\r\n");
    EXPECT_EQ(ports.Line(3)->Baud(), 1200U);
}

TEST_F(Diagnostics, SendLatestDataAsksForItsDataAndFollowsTheSentSms) {
    sim::VskLogger logger(Ombrel());
    Connect(logger);
    WatchOmbrelTalk(link, host, WatchRequest::SendData, {}, Texts(), text);
    EXPECT_EQ(logger.Memory(0x02B3), 0xFF);
    EXPECT_EQ(logger.Memory(0x02B2), 0x00);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 10}));
    EXPECT_TRUE(text.Text().starts_with("Waking Ombrel\r\nRequesting data send\r\nWaiting for Ombrel\r\n"));
    EXPECT_NE(text.Text().find("Ombrel Sending SMS\r\nSMS Sent OK\r\n"), std::string::npos) << text.Text();
}

TEST_F(Diagnostics, WatchingOnlyListensAndFollowsADataCall) {
    sim::VskLoggerConfig config = Ombrel();
    config.gsm->PlayNext(sim::GsmTalk::DataCall);
    sim::VskLogger logger(config);
    Connect(logger);
    WatchOmbrelTalk(link, host, WatchRequest::None, {}, Texts(), text);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 10}));
    EXPECT_TRUE(logger.Commands().empty());  // Asleep, it heard nothing but the talk's own start.
    EXPECT_EQ(text.Text(),
              "Waiting for Ombrel\r\nOmbrel Awake. Checking Modem\r\nModem ready for AT commands\r\n"
              "Modem ready for GPRS\r\nTCP stack started\r\nGPRS bearer is open\r\nGPRS bearer started\r\n"
              "TCP socket open and ready\r\nOmbrel in data mode\r\nComms session complete OK\r\n"
              "Stopping TCP stack\r\nPowering Off Modem\r\nGSM modem OFF\r\n");
}

}  // namespace
}  // namespace qarv::comms
