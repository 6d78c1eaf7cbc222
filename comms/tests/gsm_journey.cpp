// A GSM logger's diagnostics, and the serial monitor with its modem information, through the real comms handler
// against a simulated GSM logger on a COM port.
#include <chrono>

#include "common/suite/command_message.h"
#include "comms/res/gsm_tools_ids.h"
#include "comms/res/tools_ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;
using namespace std::chrono_literals;

// A GSM logger whose message count was last updated on day 8632, 15 March 2023.
sim::VskLoggerConfig Ombrel(sim::GsmModemConfig modem) {
    sim::VskLoggerConfig config;
    config.idText = "C371";
    config.address = 42;
    config.logging = false;
    config.memory = {{0x0200, {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 6, 30}},
                     {0x02C0, {0, 0, 100, 0, 0xB8, 0x21, 5, 0, 30, 0}},
                     {0x02AA, {0x00, 0xFE, 0x10, 0xFE, 0xF0, 0xFF}},
                     {0x0390, Bytes(48, 255)}};
    config.gsm = std::make_shared<sim::OmbrelGsm>(std::move(modem));
    return config;
}

class Gsm : public testing::Test {
protected:
    Gsm() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~Gsm() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    rig::Window OpenDiagnostics() {
        suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
        menu_.emplace(rig::WaitForWindow("Ombrel Setup"));
        menu_->Click(IDC_MENU_DIAGNOSTICS);
        return rig::WaitForWindow("Ombrel Diagnostics");
    }

    void CloseMenu() {
        menu_->Click(IDC_MENU_CLOSE);
        menu_->WaitUntilGone();
    }

    static bool Shows(const rig::Window& window, int item, std::string_view part) {
        return window.Item(item).Text().find(part) != std::string::npos;
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    std::optional<rig::Window> menu_;
    rig::Listener listener_;
};

TEST_F(Gsm, DiagnosticsReportTheLoggerAndFollowAFailedSms) {
    sim::GsmModemConfig modem;
    modem.smsError = 500;
    sim::VskLogger logger(Ombrel(modem));
    const Line line(*cable_, logger);
    const rig::Window diagnostics = OpenDiagnostics();

    diagnostics.Click(IDC_DIAG_DETAILS);
    WAIT_UNTIL(diagnostics.Item(IDC_DIAG_STATUS).Text() == "Finished reading the Ombrel details");
    const std::string report = diagnostics.Item(IDC_DIAG_TEXT).Text();
    EXPECT_NE(report.find("Wake-up weekly on Wednesday at 06:30\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Left: 70\r\nExpires: 14/04/2023\r\nSent: 35\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("32 bytes of error log left to send"), std::string::npos) << report;
    diagnostics.Screenshot("gsm-diagnostics-details");

    diagnostics.Click(IDC_DIAG_GET_MESSAGES);
    WAIT_UNTIL(Shows(diagnostics, IDC_DIAG_TEXT, "GSM modem OFF"));
    WAIT_UNTIL(diagnostics.Item(IDC_DIAG_STATUS).Text() == "Finished reading the Ombrel details");
    EXPECT_EQ(logger.Memory(0x02B2), 0x80);
    const std::string commentary = diagnostics.Item(IDC_DIAG_TEXT).Text();
    EXPECT_NE(commentary.find("Ombrel Sending SMS\r\nSMS Send FAILED (Unknown network error)\r\n"), std::string::npos)
        << commentary;
    diagnostics.Screenshot("gsm-diagnostics-watch");

    // A watch that hears nothing runs until it is cancelled.
    diagnostics.Click(IDC_DIAG_WATCH);
    WAIT_UNTIL(Shows(diagnostics, IDC_DIAG_STATUS, "Doing Comms ["));
    EXPECT_EQ(diagnostics.Item(IDC_DIAG_EXIT).Text(), "Cancel");
    diagnostics.Click(IDC_DIAG_EXIT);
    EXPECT_EQ(GetWindow(rig::WaitForMessageBox("Are you sure you want to cancel?"), GW_OWNER), menu_->Handle());
    EXPECT_NE(rig::AnswerMessageBox("Are you sure you want to cancel?", IDYES).find("commincate"), std::string::npos);
    diagnostics.WaitUntilGone();
    CloseMenu();
}

class Monitor : public Gsm {
protected:
    rig::Window OpenMonitor() {
        suite::BroadcastCommand(Command::SerialMonitor, suite::PackWindow(listener_));
        return rig::WaitForWindow("QARV Lite Monitor");
    }

    static void TypeInto(const rig::Window& monitor, std::string_view text) {
        for (const char c : text) PostMessageA(monitor, WM_CHAR, static_cast<WPARAM>(c), 0);
    }

    static std::string Sent(const sim::Device& device) {
        std::string sent;
        for (const Bytes& run : device.Received()) sent += AsText(run);
        return sent;
    }
};

TEST_F(Monitor, ShowsWhatArrivesAndTheModemInformationRunsAgainAfterCancel) {
    rig::PutFile(rig::SuitePath("ServiceProviders.lst"), std::string("23415;x;x;x;x;Vodafone UK\r\n"));
    sim::VskLogger logger(Ombrel({}));
    const Line line(*cable_, logger);
    const rig::Window monitor = OpenMonitor();
    EXPECT_EQ(monitor.Item(IDC_MONITOR_PORT_NAME).Text(), "COM3");
    EXPECT_EQ(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text(), "&Baud Rate = 1200");
    EXPECT_TRUE(monitor.Item(IDC_MONITOR_RTS).IsChecked());

    // What the user types goes to the logger, and its answer is shown.
    monitor.Press(VK_RETURN);
    TypeInto(monitor, "C");
    WAIT_UNTIL(Shows(monitor, IDC_MONITOR_DISPLAY, "C371"));
    monitor.Press(VK_F5);
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text() == "&Baud Rate = 9600");
    monitor.Press(VK_F2);
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text() == "&Baud Rate = 1200");
    // The rate's letter leads to its arrows, which the arrow keys step one rate at a time.
    monitor.PressOnKeyboard('B', VK_MENU);
    WAIT_UNTIL(monitor.FocusedItem() == monitor.Item(IDC_MONITOR_BAUD));
    for (const auto& [key, shown] : {std::pair{VK_UP, "&Baud Rate = 2400"},
                                     {VK_UP, "&Baud Rate = 4800"},
                                     {VK_DOWN, "&Baud Rate = 2400"},
                                     {VK_DOWN, "&Baud Rate = 1200"}}) {
        monitor.PressOnKeyboard(key);
        EXPECT_EQ(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text(), shown);
    }
    monitor.Screenshot("gsm-monitor");

    const auto scanned = [&] {
        const std::string shown = monitor.Item(IDC_MONITOR_DISPLAY).Text();
        return shown.find("Scanning") != std::string::npos;
    };
    monitor.Click(IDC_MONITOR_MODEM_INFO);
    EXPECT_EQ(monitor.Item(IDC_MONITOR_EXIT).Text(), "&Cancel (Enter)");
    EXPECT_FALSE(monitor.Item(IDC_MONITOR_HEX).IsEnabled());
    WAIT_UNTIL(scanned());
    const std::string shown = monitor.Item(IDC_MONITOR_DISPLAY).Text();
    EXPECT_NE(shown.find("Modem S/N (IMEI):\t351234 56 789012 3\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("SIM ref. (IMSI):\t23415 0123456789  <Vodafone UK>\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\nBase Stations:\tMain\tN1\tN2\r\nNetworks:  \tVodafone UK\tVodafone UK\t\r\n"),
              std::string::npos)
        << shown;
    monitor.Screenshot("gsm-monitor-modem-info");

    monitor.Click(IDC_MONITOR_EXIT);  // Cancels the run.
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_EXIT).Text() == "&Exit (F9)" &&
               monitor.Item(IDC_MONITOR_MODEM_INFO).IsEnabled());
    EXPECT_EQ(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text(), "&Baud Rate = 1200");

    monitor.Press(VK_F1);  // Without Shift: nothing.
    monitor.Click(IDC_MONITOR_MODEM_INFO);
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_DISPLAY).Text() == "Waking Ombrel Modem...\r\n");
    WAIT_UNTIL(scanned());
    monitor.Press(VK_RETURN);  // Enter cancels a run too.
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_EXIT).Text() == "&Exit (F9)" &&
               monitor.Item(IDC_MONITOR_MODEM_INFO).IsEnabled());

    monitor.Press(VK_F9);
    monitor.WaitUntilGone();
    // The reader tells the logger to sleep as it lets go of the port.
    WAIT_UNTIL(Sent(logger).ends_with("\r\rQ\r"));
}

TEST_F(Monitor, ALoggerWithoutBatteryGivesNoModemAndTheMonitorKeepsItsRate) {
    sim::GsmModemConfig modem;
    modem.battery = false;
    sim::VskLogger logger(Ombrel(modem));
    const Line line(*cable_, logger);
    const rig::Window monitor = OpenMonitor();
    monitor.Press(VK_F3);
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text() == "&Baud Rate = 2400");
    monitor.Click(IDC_MONITOR_MODEM_INFO);
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_DISPLAY).Text() == "Waking Ombrel Modem...\r\n*** No Battery ***\r\n");
    WAIT_UNTIL(monitor.Item(IDC_MONITOR_EXIT).Text() == "&Exit (F9)");
    EXPECT_EQ(monitor.Item(IDC_MONITOR_BAUD_LABEL).Text(), "&Baud Rate = 2400");
    monitor.Click(IDC_MONITOR_EXIT);
    monitor.WaitUntilGone();
}

}  // namespace
}  // namespace qarv::comms
