// The serial monitor's display, and the GSM modem information against a simulated GSM logger and its modem.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "comms/tests/link_fixture.h"
#include "comms/tools/modem_info.h"
#include "simulators/vsk/vsk_logger.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::comms {
namespace {

const TextSource& Texts() {
    static const std::map<int, std::string> table = qarv::test::ReadResourceTexts("comms/res/gsm_tools.rc");
    static const TextSource source = [](int id) {
        const auto found = table.find(id);
        return found == table.end() ? std::string() : found->second;
    };
    return source;
}

TEST(SerialMonitor, OnlyTheFiveRatesHaveAnIndexAndAnyOtherLeavesTheShownOneAsItWas) {
    const std::pair<unsigned, std::optional<int>> cases[] = {
        {1200, 0},         {2400, 1},
        {4800, 2},         {9600, 3},
        {19200, 4},        {38400, std::nullopt},
        {0, std::nullopt}, {1201, std::nullopt},
    };
    for (const auto& [baud, index] : cases) EXPECT_EQ(MonitorBaudIndex(baud), index) << baud;
}

TEST(MonitorDisplay, AHexDumpHasSixteenBytesALineAndTheirCharacters) {
    const Bytes partial{'A', 'B', 0x80, 0x0D};
    EXPECT_EQ(HexLines(partial), "41 42 80 0d " + std::string(36, ' ') + "\t\t   AB..\r\n");
    Bytes full(16, 'x');
    full.push_back('y');
    Append(full, Bytes(8, 0x7F));
    EXPECT_EQ(HexLines(full),
              "78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 \t   xxxxxxxxxxxxxxxx\r\n"
              "79 7f 7f 7f 7f 7f 7f 7f 7f " +
                  std::string(21, ' ') + "\t   y........\r\n");
}

TEST(MonitorDisplay, AChunkEndsAtItsFirstZeroAndTheOldestLinesGo) {
    MonitorDisplay display;
    const std::string_view first = "hello\r\nworld\r";
    Bytes chunk(first.begin(), first.end());
    Append(chunk, Bytes{0, 'l', 'o', 's', 't'});
    display.AddChunk(chunk, false);
    EXPECT_EQ(display.Text(), "hello\r\nworld\r");
    EXPECT_EQ(display.Lines(), 2);
    EXPECT_EQ(display.TakeChanged(), "hello\r\nworld\r");
    EXPECT_EQ(display.TakeChanged(), std::nullopt);  // Nothing new to show.
    for (int i = 0; i < 97; ++i) display.AddChunk(AsBytes(std::string_view("line\r\n")), false);
    EXPECT_EQ(display.Lines(), 99);
    display.AddChunk(AsBytes(std::string_view("last\r\n")), false);
    EXPECT_EQ(display.Lines(), 99);
    EXPECT_TRUE(display.Text().starts_with("\nworld\r") || display.Text().starts_with("world\r")) << display.Text();
    display.AddChunk(Bytes{0, 'x'}, false);
    EXPECT_TRUE(display.Text().ends_with("last\r\n"));
}

TEST(MonitorDisplay, TextWithoutLineEndsKeepsWithinItsRoom) {
    MonitorDisplay display;
    const std::string noLines(200, 'z');
    for (int i = 0; i < 200; ++i) display.AddChunk(AsBytes(std::string_view(noLines)), false);
    EXPECT_EQ(display.Text().size(), MonitorDisplay::kRoom);
}

TEST(ModemAnswers, CellsReserveRecordsAndProviders) {
    const std::vector<CellInfo> cells = ParseCellInfo(
        "+CCED: 234,15,0a1b,4c2d,37,62,40,41,42,1,2,3,4,234,15,0A1B,4C2E,35,70,30,234,10,0b00,1f2e,22,80,25");
    ASSERT_EQ(cells.size(), 3U);
    EXPECT_EQ(cells[0], (CellInfo{234, 15, 0x0A1B, 0x4C2D, 37, 62, 40, 41, 42, 1, 2, 3, 4}));
    EXPECT_EQ(cells[1], (CellInfo{234, 15, 0x0A1B, 0x4C2E, 35, 70, 30}));
    EXPECT_EQ(cells[2], (CellInfo{234, 10, 0x0B00, 0x1F2E, 22, 80, 25}));

    EXPECT_EQ(ParseCbmRecord("3,95,8632,100\""), (std::array<std::uint16_t, 4>{3, 95, 8632, 100}));
    EXPECT_EQ(ParseCbmRecord("3,95,8632,"), (std::array<std::uint16_t, 4>{3, 95, 8632, 0}));  // An empty fourth.
    EXPECT_EQ(ParseCbmRecord("3,95,8632"), std::nullopt);
    EXPECT_EQ(ParseCbmRecord("12,34\""), std::nullopt);

    const std::optional<std::string> list = "23410;a;b;c;d;O2 UK\r\n23415;a;b;c;d;Vodafone UK\r\n23420;;;;;\r\n";
    EXPECT_EQ(ServiceProviderName("234150123456789", list), "Vodafone UK");
    EXPECT_EQ(ServiceProviderName("23410", list), "O2 UK");
    EXPECT_EQ(ServiceProviderName("23420", list), std::nullopt);  // No name.
    EXPECT_EQ(ServiceProviderName("20801", list), std::nullopt);
    EXPECT_EQ(ServiceProviderName("23415", std::nullopt), std::nullopt);  // No list.
}

// A clock whose sleeps let the test step in, as the user would while the run waits.
class SteppingClock final : public Clock {
public:
    LocalTime Now() override { return inner_.Now(); }
    Milliseconds Ticks() override { return inner_.Ticks(); }
    void Sleep(Milliseconds duration) override {
        inner_.Sleep(duration);
        if (onSleep) onSleep();
    }
    std::function<void()> onSleep;

private:
    qarv::test::FakeClock inner_;
};

class ModemInfo : public testing::Test, protected ModemInfoHost {
protected:
    // The run, with the monitor's reader already paused; it is cancelled once the cells have been scanned twice.
    std::string RunOn(sim::GsmModemConfig modem, std::optional<std::string> providers = std::nullopt) {
        sim::VskLoggerConfig config;
        config.idText = "C371";
        config.gsm = std::make_shared<sim::OmbrelGsm>(std::move(modem));
        sim::VskLogger logger(config);
        ports.Attach(3, logger);
        control.port = 3;
        control.baud = 4800;
        control.pauseRequest = true;
        control.pauseAck = true;
        clock.onSleep = [this] {
            if (display.Text().find("Scanning..\r\n") != std::string::npos) control.modemInfoCancel = true;
        };
        RunModemInfo({link, ports, control, display, *this, Texts(), std::move(providers)});
        clock.onSleep = nullptr;
        EXPECT_FALSE(control.pauseRequest);
        EXPECT_EQ(control.baud, 4800U);
        EXPECT_FALSE(state.PortOpen());
        return display.Text();
    }

    void ShowBaud(int index) override { bauds.push_back(index); }
    void PortFailed() override { ++portFailures; }

    SteppingClock clock;
    qarv::test::MemoryFileSystem files;
    DebugLog log{files, clock, R"(C:\QARVDbg.txt)"};
    test::RecordedEvents events;
    sim::MemoryPorts ports{clock};
    CommsState state;
    Link link{state, clock, log, events};
    MonitorControl control;
    MonitorDisplay display;
    std::vector<int> bauds;
    int portFailures = 0;
};

TEST_F(ModemInfo, TheModemIsQuestionedAndItsCellsScanned) {
    const std::string shown = RunOn({}, "23415;a;b;c;d;Vodafone UK\r\n23410;a;b;c;d;O2 UK\r\n");
    EXPECT_EQ(shown,
              "Waking Ombrel Modem...\r\n"
              "Modem S/N (IMEI):\t351234 56 789012 3\r\n"
              "Product S/N:\t2081234567\r\n"
              "SIM ref. (IMSI):\t23415 0123456789  <Vodafone UK>\r\n"
              "SIM Card ID:\t8944 1000 3012 3456789\r\n"
              "Registering:\t(home)\r\n"
              "Initialising:\t(SIM Initialised)\r\n"
              "Service Centre:\t\"+447785016005\",145\r\n"
              "Message Reserve:\t95\r\nTotal Messages:\t100\r\nMessage Update:\t15/03/2023\r\n"
              "\r\nBase Stations:\tMain\tN1\tN2"
              "\r\nNetworks:  \tVodafone UK\tVodafone UK\tO2 UK"
              "\r\nLocal Area Code:\t0a1b\t0a1b\t0b00"
              "\r\nCall Identity:\t4c2d\t4c2e\t1f2e"
              "\r\nBSIC:         \t37\t35\t22"
              "\r\nBCC:         \t62\t70\t80"
              "\r\nRx Level:   \t40\t30\t25"
              "\r\nScanning...\r\n");               // Each scan rewrites the block; the third was under way.
    EXPECT_EQ(bauds, (std::vector<int>{0, 3, 2}));  // 1200 to wake, 9600 for the modem, and back to 4800.
}

TEST_F(ModemInfo, EachRefusalEndsTheRunWithItsText) {
    struct Case {
        std::function<void(sim::GsmModemConfig&)> make;
        std::string end;
    };
    const Case cases[] = {
        {[](auto& m) { m.battery = false; }, "Waking Ombrel Modem...\r\n*** No Battery ***\r\n"},
        {[](auto& m) { m.modem = false; }, "Waking Ombrel Modem...\r\n*** No GSM Modem ***\r\n"},
        {[](auto& m) { m.silent = true; }, "Waking Ombrel Modem...\r\n*** No Response ***\r\n"},
        {[](auto& m) { m.busyImsiAnswers = 10; }, "SIM ref. (IMSI):\t*** Timeout ***\r\n"},
        {[](auto& m) { m.imsiError = 10; }, "SIM ref. (IMSI):\t*** No SIM ***\r\n"},
        {[](auto& m) { m.imsiError = 11; }, "SIM ref. (IMSI):\t*** PIN ENABLED - Click \"Disable PIN\" ***\r\n"},
        {[](auto& m) { m.cellScans = 0; }, "Message Update:\t15/03/2023\r\n\r\n*** FAILED TO GET SIGNAL STRENGTH ***"},
    };
    for (const Case& one : cases) {
        sim::GsmModemConfig modem;
        one.make(modem);
        display.Set("");
        control.modemInfoCancel = false;
        const std::string shown = RunOn(modem);
        EXPECT_TRUE(shown.ends_with(one.end)) << shown;
    }
}

TEST_F(ModemInfo, BusyLateAndRoamingAnswersAreWaitedFor) {
    sim::GsmModemConfig modem;
    modem.busyImsiAnswers = 9;
    modem.failedImsiAnswers = 2;  // No IMSI: asked again.
    modem.unregisteredAnswers = 25;
    modem.roaming = true;
    modem.noServiceCentre = true;
    modem.badReserveRecord = true;
    const std::string shown = RunOn(modem);
    EXPECT_NE(shown.find("SIM ref. (IMSI):\t23415 0123456789  <unknown provider>\r\n"), std::string::npos) << shown;
    // The ticker counts from the modem's first answer; from 15 seconds on it warns.
    EXPECT_TRUE(std::regex_search(shown, std::regex("Registering:\t\\+1[5-9] sec WARNING - Long registration time  "
                                                    "\\(roaming\\)\r\n")))
        << shown;
    EXPECT_NE(shown.find("Service Centre:\tUNDEFINED\r\nMessage Reserve:\t*** INVALID ***\r\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\r\nNetworks:  \t\t\t\r\n"), std::string::npos) << shown;  // No list: no names.
}

class MonitorReader : public ModemInfo {
protected:
    // The reader on its own thread; the test plays the window.
    void Start() {
        control.port = 3;
        control.baud = 1200;
        reader = std::thread([this] { RunMonitorReader(link, ports, control, display, *this); });
    }
    void Stop() {
        control.stopReader = true;
        reader.join();
    }
    std::thread reader;
};

TEST_F(MonitorReader, TypedTextGoesOutAndTheAnswerIsShownAtTheChosenRate) {
    sim::VskLoggerConfig config;
    config.idText = "C371";
    sim::VskLogger logger(config);
    sim::MemoryLine& line = ports.Attach(3, logger);
    Start();
    display.Type('\r');
    display.Type('C');
    while (display.Text().find("C371") == std::string::npos) std::this_thread::yield();
    EXPECT_EQ(line.Baud(), 1200U);
    control.baud = 9600;
    while (line.Baud() != 9600) std::this_thread::yield();
    const int openings = line.Openings();
    Stop();
    EXPECT_EQ(openings, 2);  // Reopened at the new rate.
    EXPECT_FALSE(line.IsOpen());
    std::string sent;
    for (const Bytes& run : logger.Received()) sent += AsText(run);
    EXPECT_TRUE(sent.ends_with("\r\rQ\r"));  // The logger is told to sleep.
    EXPECT_EQ(portFailures, 0);
}

TEST_F(MonitorReader, APortThatDoesNotOpenEndsTheReader) {
    Start();  // Nothing on COM3.
    reader.join();
    EXPECT_EQ(portFailures, 1);
    EXPECT_FALSE(control.readerRunning);
}

}  // namespace
}  // namespace qarv::comms
