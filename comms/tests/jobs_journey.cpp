// Jobs through the real comms handler, against simulated loggers on the far ends of its COM ports.
#include <chrono>

#include "common/formats/logger_image.h"
#include "common/suite/settings.h"
#include "comms/res/jobs_ids.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;

constexpr std::uint16_t kReadTables = 0xA081;
constexpr std::uint16_t kWriteAndStart = 0xA01D;
constexpr std::uint16_t kClearStore = 0xA181;  // Tables read, the store cleared, the site finished.

// A packet logger with two tables of 20 fifteen-second samples.
sim::PacketLoggerConfig PacketConfig(std::uint16_t id) {
    sim::PacketLoggerConfig config;
    config.id = id;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30, 0);
    config.tables.push_back(sim::MasterTable(id, "QRV", 1, 5));
    for (const std::uint8_t number : {1, 2}) {
        sim::PacketSeries series;
        series.number = number;
        series.recordSize = 1;
        series.oldest = sim::MakeTime(2026, 12, 13, 10, 0, 22);
        for (int i = 0; i < 20; ++i) series.samples.push_back(Bytes{static_cast<std::uint8_t>(i)});
        config.tables.push_back(sim::SeriesTable(series));
    }
    return config;
}

class Jobs : public testing::Test {
protected:
    Jobs() { rig::RemoveAllPorts(); }

    void StartWirehand() {
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    void Request(std::uint16_t code, std::uint16_t logger) {
        suite::BroadcastCommand(static_cast<Command>(code), listener_.AsRequester(logger));
    }

    void ShutDown() {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    static std::string Log() { return rig::FileText(rig::SuitePath("QARVDbg.txt")); }

    rig::Listener listener_;
    std::optional<win::Process> wirehand_;
};

TEST_F(Jobs, ReadsTheTablesThenWritesOnlyTheChangedOneSetsTheClockAndStartsLogging) {
    rig::Cable cable(3);
    sim::PacketLogger logger(PacketConfig(42));
    const Line line(cable, logger);
    StartWirehand();

    Request(kReadTables, 42);
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - R7204 Protocol");
    progress.Screenshot("wirehand-progress");
    EXPECT_EQ(listener_.WaitFor(Command::JobContacting), 42U);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    progress.WaitUntilGone();  // A job without a download leaves no window.
    EXPECT_EQ(listener_.Count(Command::JobFailed), 0U);

    std::optional<LoggerImage> image = ReadLoggerImage(rig::FileBytes(rig::SuitePath("0000.tmp")));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->tables.size(), 3U);
    LoggerTable& changed = image->tables[2];
    changed.data[12 - 4] = 0x12;
    changed.MarkChanged();
    rig::PutFile(rig::SuitePath("0000.tmp"), EncodeLoggerImage(*image));
    const std::size_t heardBefore = logger.Requests().size();

    Request(kWriteAndStart, 42);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    EXPECT_EQ(logger.Table(2)->data[12 - 4], 0x12);
    EXPECT_TRUE(logger.Logging());
    // Only the changed table was written, beside the search's probe, the selections, the clock and the start: (table
    // selected, address).
    const auto& heard = logger.Requests();
    std::vector<std::pair<std::uint8_t, std::uint16_t>> writes;
    for (std::size_t i = heardBefore; i < heard.size(); ++i) {
        if (heard[i].code == 'W') writes.emplace_back(heard[i].address == 0 ? heard[i].data[0] : 0, heard[i].address);
    }
    using Write = std::pair<std::uint8_t, std::uint16_t>;
    EXPECT_EQ(writes, (std::vector<Write>{
                          {0, 0}, {0, 0}, {2, 0}, {0, 12}, {0, 20}, {0, 0}, {0, 59}, {0, 0}, {0, 22}, {0, 22}}));
    ShutDown();
}

TEST_F(Jobs, ATableThatTheLoggerRefusesFailsTheWriteAndTheProgressWindowNamesIt) {
    rig::Cable cable(3);
    sim::PacketLogger logger(PacketConfig(42));
    const Line line(cable, logger);
    StartWirehand();
    Request(kReadTables, 42);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);

    // A table 5, which this logger does not have.
    std::optional<LoggerImage> image = ReadLoggerImage(rig::FileBytes(rig::SuitePath("0000.tmp")));
    ASSERT_TRUE(image);
    LoggerTable missing = image->tables[2];
    missing.number = 5;
    missing.MarkChanged();
    image->tables.push_back(missing);
    rig::PutFile(rig::SuitePath("0000.tmp"), EncodeLoggerImage(*image));

    Request(kWriteAndStart, 42);
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 42U);
    EXPECT_EQ(listener_.Count(Command::JobDone), 1U);
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - R7204 Protocol");
    WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Logger Comms Failed. The logger refused table 5.");
    progress.Screenshot("wirehand-progress-table-refused");
    EXPECT_THAT(Log(), testing::HasSubstr("The logger refused table 5"));
    progress.Item(IDC_PROGRESS_CANCEL).Click();
    progress.WaitUntilGone();
    ShutDown();
}

TEST_F(Jobs, TakesTheFirstListedPortWithALoggerAndSavesItAtTheEnd) {
    rig::Cable com3(3);
    rig::Cable com5(5);
    sim::PacketLogger first(PacketConfig(42));
    sim::PacketLogger second(PacketConfig(43));
    const Line line3(com3, first);
    const Line line5(com5, second);
    StartWirehand();
    ASSERT_FALSE(suite::Settings::Lite("Local").Number("PortNumber"));

    Request(kReadTables, 0);
    const rig::Window search = rig::WaitForWindow("Logger Communications Setup");
    EXPECT_EQ(GetWindow(search, GW_OWNER), listener_.Handle());  // The requester waits under it.
    search.Screenshot("wirehand-search");
    EXPECT_THAT(search.Item(IDC_SEARCH_TEXT).Text(), testing::HasSubstr("Searching for attached logger."));
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    ShutDown();
    EXPECT_EQ(suite::Settings::Lite("Local").Number("PortNumber"), 3U);
    EXPECT_EQ(suite::Settings::Lite("Local").Number("LastProtocol"), 1U);  // The packet protocol answered.
}

TEST_F(Jobs, WithoutALoggerTheSearchSaysSoAndTheJobFails) {
    StartWirehand();
    Request(kReadTables, 7);
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 7U);
    const rig::Window box = rig::WaitForMessageBox("No Logger Found");
    EXPECT_FALSE(listener_.IsEnabled());  // Under the search, which shows the box.
    EXPECT_EQ(box.Text(), "Logger Search");
    box.Screenshot("wirehand-no-logger");
    rig::AnswerMessageBox("No Logger Found");
    WAIT_UNTIL(!rig::WindowTitled("Logger Communications Setup"));
    WAIT_UNTIL(listener_.IsEnabled());
    ShutDown();
}

TEST_F(Jobs, OneJobRunsOneWaitsAndAThirdIsRefusedHalfASecondLater) {
    rig::Cable cable(3);
    sim::PacketLogger logger(PacketConfig(42));
    const Line line(cable, logger);
    StartWirehand();

    Request(kReadTables, 0);
    Request(kReadTables, 0);
    const auto asked = std::chrono::steady_clock::now();
    Request(kReadTables, 0);
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 0U);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    EXPECT_EQ(listener_.Count(Command::JobDone), 0U);
    EXPECT_THAT(Log(), testing::HasSubstr("Failed to find comms port for job"));
    EXPECT_THAT(Log(), testing::HasSubstr("ReceivedCommsMessage A=41089 S=0"));

    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);  // The waiting one ran after it.
    EXPECT_EQ(listener_.Count(Command::JobFailed), 1U);
    ShutDown();
}

TEST_F(Jobs, ABrokenLinkFailsTheJobAndTheLoggerIsNotCleared) {
    rig::Cable cable(3);
    sim::PacketLogger logger(PacketConfig(42));
    // The probe and the first replies of the job come; then the logger falls silent for good.
    logger.Spoil(8, {sim::Fault::Drop}, true);
    const Line line(cable, logger);
    StartWirehand();

    Request(kClearStore, 42);
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 42U);
    EXPECT_EQ(listener_.Count(Command::JobDone), 0U);
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - R7204 Protocol");
    WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Logger Comms Failed.");
    EXPECT_EQ(progress.Item(IDC_PROGRESS_CANCEL).Text(), "Close");
    progress.Screenshot("wirehand-progress-failed");
    for (const auto& request : logger.Requests()) EXPECT_NE(request.address, 22) << "the control byte was written";
    progress.Item(IDC_PROGRESS_CANCEL).Click();
    progress.WaitUntilGone();
    ShutDown();
}

TEST_F(Jobs, AJobInFlightRefusesAHandheldDownloadAndIsCancelledAtTheEnd) {
    rig::Cable cable(3);
    sim::PacketLogger logger(PacketConfig(42));
    const Line line(cable, logger);
    StartWirehand();

    Request(kReadTables, 42);
    EXPECT_EQ(listener_.WaitFor(Command::JobContacting), 42U);
    suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 0U);
    ShutDown();
    EXPECT_THAT(Log(), testing::HasSubstr("Destruction Finished"));
}

}  // namespace
}  // namespace qarv::comms
