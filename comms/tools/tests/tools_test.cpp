// The setup tools' conversations against the simulated loggers.
#include <deque>

#include "comms/link/commands.h"
#include "comms/tests/link_fixture.h"
#include "comms/tools/logger_info.h"
#include "comms/tools/reset.h"
#include "comms/tools/setup_menu.h"
#include "comms/tools/start_stop.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;
using Codes = std::vector<std::pair<std::uint32_t, std::int64_t>>;

// Answers the questions as told, and keeps what was posted.
class ScriptedHost final : public ToolHost {
public:
    void Post(std::uint32_t code, std::int64_t detail) override { codes.emplace_back(code, detail); }
    bool Ask(ToolQuestion question) override {
        asked.push_back(question);
        return yes;
    }
    std::uint16_t AskResetId(std::uint16_t current) override {
        offeredId = current;
        return newId;
    }

    [[nodiscard]] std::vector<std::uint32_t> CodesOnly() const {
        std::vector<std::uint32_t> only;
        for (const auto& [code, detail] : codes) only.push_back(code);
        return only;
    }

    Codes codes;
    std::vector<ToolQuestion> asked;
    bool yes = true;
    std::uint16_t newId = 0;
    std::uint16_t offeredId = 0;
};

constexpr std::uint8_t kAddress = 0x2A;

sim::VskLoggerConfig Vsk(std::string idText, bool logging) {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.address = kAddress;
    config.logging = logging;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 9, 15, 42);
    return config;
}

sim::PacketLoggerConfig Packet(std::uint8_t major, std::uint8_t minor) {
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.tables.push_back(sim::MasterTable(42, "QRV", major, minor));
    return config;
}

// Feature bit 0x200 and a name for every logger.
LoggerFeatures KnownLogger(std::string_view /*idText*/) {
    return {kMemorySizeFeature, "Kestrog 3"};
}

bool HasCommand(const sim::VskLogger& logger, char letter) {
    return std::ranges::any_of(logger.Commands(),
                               [letter](const Bytes& one) { return one.front() == static_cast<std::uint8_t>(letter); });
}

class Tools : public LinkFixture {
protected:
    void OpenOn(sim::Device& logger, Protocol protocol) {
        ports.Attach(3, logger);
        Open(3);
        state.protocol = protocol;
        state.loggerAddress = kAddress;
    }

    ScriptedHost host;
};

TEST(SetupMenu, IsChosenByProtocolAndTheCapitalTypeLetter) {
    EXPECT_EQ(ChooseSetupMenu(Protocol::Packet, ""), SetupMenu::Kestrog4);
    EXPECT_EQ(ChooseSetupMenu(Protocol::Vsk, "U100"), SetupMenu::Ambrit);
    EXPECT_EQ(ChooseSetupMenu(Protocol::Vsk, "u100"), SetupMenu::Kestrog3);
    EXPECT_EQ(ChooseSetupMenu(Protocol::Vsk, "K345"), SetupMenu::Kestrog3);
    EXPECT_EQ(ChooseSetupMenu(Protocol::VskGsm, "C371"), SetupMenu::Ombrel);
    EXPECT_EQ(ChooseSetupMenu(Protocol::None, "U100"), SetupMenu::None);
}

TEST(LoggerInfoValues, IntervalUnitsAndMemorySizes) {
    EXPECT_EQ(IntervalOf(3, 2), (Period{10800, 2, 3}));
    EXPECT_EQ(IntervalOf(15, 1), (Period{900, 1, 15}));
    EXPECT_EQ(IntervalOf(5, 7), (Period{5, 7, 5}));  // An unknown unit counts seconds.
    EXPECT_EQ(MemorySizeK(0), 32);
    EXPECT_EQ(MemorySizeK(2), 128);
    EXPECT_EQ(MemorySizeK(4), 256);  // Past what eight bits hold.
    EXPECT_EQ(LoggerTypeText("Kestrog 3", "K345"), "Kestrog 3 3.45 ");
    EXPECT_EQ(ClockText({2026, 12, 4, 9, 5, 7}), "09:05:07 (04/12/2026)");
}

TEST_F(Tools, InformationReadsStatusIntervalVersionMemoryAndClock) {
    sim::VskLoggerConfig config = Vsk("K345", false);
    config.memory = {{97, {3, 2}}, {sim::VskLogger::kMemorySizeByte, {4}}};
    config.memory.push_back({96, {0x24}});  // One-second resolution, rotating store, not logging.
    sim::VskLogger logger(config);
    OpenOn(logger, Protocol::Vsk);

    LoggerInfo info;
    ReadLoggerInfo(link, info, host, KnownLogger);

    EXPECT_EQ(host.CodesOnly(), (std::vector<std::uint32_t>{10, 1, 4, 2, 11}));
    EXPECT_EQ(info.interval, (Period{10800, 2, 3}));
    EXPECT_EQ(RateTexts(0)[*RateIndex(info.interval.seconds, 0)], "3 Hours");
    EXPECT_EQ(info.memorySizeK, 256);
    EXPECT_EQ(info.timeResolution, 1);
    EXPECT_EQ(info.storeMode, 1);
    EXPECT_TRUE(info.standby);
    // The clocks as read, some simulated seconds into the session.
    EXPECT_LT(info.loggerClock - (DateTime{2026, 12, 14, 9, 15, 42}), Seconds(5));
    EXPECT_LT(info.pcClock - test::kPcStart, Seconds(5));
    EXPECT_EQ(info.newAddress, kAddress);
    EXPECT_EQ(state.deviceName, "Kestrog 3");
    EXPECT_EQ(state.versionNumber, 345);
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);  // The session ended.
}

TEST_F(Tools, InformationWithoutTheMemoryFeatureIs32KAndAFailedReadSaysWhat) {
    sim::VskLogger logger(Vsk("K345", true));
    OpenOn(logger, Protocol::Vsk);
    LoggerInfo info;
    ReadLoggerInfo(link, info, host, {});
    EXPECT_EQ(info.memorySizeK, 32);
    EXPECT_FALSE(info.standby);
    EXPECT_FALSE(HasCommand(logger, 'D') && logger.Commands().size() > 4);  // Status, 'V', clock and 'Q' only.

    // The clock read is the fourth exchange: status, 'V', clock.
    sim::VskLogger silent(Vsk("K345", true));
    silent.Spoil(3, {sim::Fault::Drop}, true);
    ports.Attach(4, silent);
    link.CloseComPort();
    Open(4);
    state.protocol = Protocol::Vsk;
    ScriptedHost failing;
    ReadLoggerInfo(link, info, failing, {});
    ASSERT_FALSE(failing.codes.empty());
    EXPECT_EQ(failing.codes.back(), (std::pair<std::uint32_t, std::int64_t>{99, 4}));
}

TEST_F(Tools, UpdateWritesResolutionStoreIntervalAndTheNewAddress) {
    sim::VskLoggerConfig config = Vsk("K345", false);
    config.memory = {{96, {0x80, 15, 1}}};  // Bit 7 set: it is cleared around the writes.
    sim::VskLogger logger(config);
    OpenOn(logger, Protocol::Vsk);
    LoggerInfo info;
    info.status = 0x80;
    info.timeResolution = 1;
    info.storeMode = 1;
    info.interval = Period{10800, 2, 3};
    info.newAddress = kHighestAddress;

    WriteLoggerInfo(link, info, host);

    EXPECT_EQ(host.CodesOnly(), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(logger.Memory(106), 253);
    EXPECT_EQ(state.loggerAddress, 253);
    EXPECT_EQ(logger.Memory(96), 0x80 | 0x20 | 0x04);
    EXPECT_EQ(logger.Memory(97), 3);
    EXPECT_EQ(logger.Memory(98), 2);
}

TEST_F(Tools, AFailedWriteOfTheUpdateOrTheClockIsReported) {
    sim::VskLoggerConfig config = Vsk("K345", false);
    config.memory = {{96, {0x80}}};
    sim::VskLogger logger(config);
    logger.Spoil(2, {sim::Fault::Drop}, true);
    OpenOn(logger, Protocol::Vsk);
    LoggerInfo info;
    info.status = 0x80;
    WriteLoggerInfo(link, info, host);
    SyncLoggerClock(link, info, host);
    // The clock's failed status write is a failure too, never "all read".
    EXPECT_EQ(host.CodesOnly(), (std::vector<std::uint32_t>{54, 53}));
}

TEST_F(Tools, SyncWritesThePcTimeAtTheClock) {
    sim::VskLogger logger(Vsk("K345", false));
    OpenOn(logger, Protocol::Vsk);
    LoggerInfo info;
    SyncLoggerClock(link, info, host);
    EXPECT_EQ(host.CodesOnly(), (std::vector<std::uint32_t>{11}));
    // 14 December 2026 was a Monday: day 1 counted from Sunday.
    const auto written = std::ranges::find_if(logger.Commands(), [](const Bytes& one) { return one[0] == 'M'; });
    ASSERT_NE(written, logger.Commands().end());
    const DateTime at = info.loggerClock;
    EXPECT_EQ(*written,
              (Bytes{'M', 0x40, 0x00, 0, static_cast<std::uint8_t>(at.hour), static_cast<std::uint8_t>(at.minute),
                     static_cast<std::uint8_t>(at.second), 12, 14, 26, 1}));
    EXPECT_LT(at - test::kPcStart, Seconds(5));
}

TEST_F(Tools, StartStopAsksBeforeEachAndANoSendsNothingButTheEnd) {
    struct Case {
        bool logging;
        bool yes;
        std::uint32_t code;
        ToolQuestion question;
        bool loggingAfter;
    };
    const Case cases[] = {
        {true, false, start_stop::kDeclined, ToolQuestion::StopLogging, true},
        {true, true, start_stop::kStopped, ToolQuestion::StopLogging, false},
        {false, true, start_stop::kStarted, ToolQuestion::StartLogging, true},
    };
    int port = 3;
    for (const Case& one : cases) {
        sim::VskLogger logger(Vsk("K345", one.logging));
        ports.Attach(port, logger);
        Open(port++);
        state.protocol = Protocol::Vsk;
        state.loggerAddress = kAddress;
        ScriptedHost answers;
        answers.yes = one.yes;
        RunAsciiStartStop(link, answers);
        link.CloseComPort();
        EXPECT_EQ(answers.CodesOnly(), (std::vector<std::uint32_t>{start_stop::kGettingStatus, one.code}));
        EXPECT_EQ(answers.asked, std::vector<ToolQuestion>{one.question});
        EXPECT_EQ(logger.Logging(), one.loggingAfter);
        EXPECT_EQ(HasCommand(logger, 'O'), one.yes);
        EXPECT_EQ(logger.Commands().back(), Bytes{'Q'});
    }
}

TEST_F(Tools, PacketStartStopReadsTheControlRegister) {
    sim::PacketLogger logger(Packet(4, 80));
    OpenOn(logger, Protocol::Packet);
    RunBinaryStartStop(link, host);
    EXPECT_EQ(host.CodesOnly(), (std::vector<std::uint32_t>{start_stop::kGettingStatus, start_stop::kStopped}));
    EXPECT_FALSE(logger.Logging());
    EXPECT_EQ(state.loggerId, 42);

    // The stop leaves 254 in the control register, which is standby too: the tool offers to start it again.
    link.CloseComPort();
    ports.Attach(5, logger);
    Open(5);
    ScriptedHost restart;
    RunBinaryStartStop(link, restart);
    EXPECT_EQ(restart.asked, std::vector<ToolQuestion>{ToolQuestion::StartLogging});
    EXPECT_EQ(restart.CodesOnly(), (std::vector<std::uint32_t>{start_stop::kGettingStatus, start_stop::kStarted}));
    EXPECT_TRUE(logger.Logging());

    // A stopped logger whose control register reads 0 is started.
    link.CloseComPort();
    sim::PacketLoggerConfig config = Packet(4, 80);
    config.tables[0].data[22 - 4] = 0;
    sim::PacketLogger stopped(config);
    ports.Attach(4, stopped);
    Open(4);
    ScriptedHost again;
    RunBinaryStartStop(link, again);
    EXPECT_EQ(again.CodesOnly(), (std::vector<std::uint32_t>{start_stop::kGettingStatus, start_stop::kStarted}));
    EXPECT_TRUE(stopped.Logging());
}

TEST_F(Tools, ResetNeedsVersion480AndStoresTheNewIdAndTheClock) {
    struct Case {
        std::uint8_t major, minor;
        bool ignores;
        ResetResult result;
        std::uint16_t idAfter;
    };
    const Case cases[] = {
        {4, 79, false, ResetResult::VersionTooLow, 42},
        {4, 80, false, ResetResult::Done, 1234},
        {4, 80, true, ResetResult::Failed, 42},  // The logger ignored the change.
    };
    int port = 3;
    for (const Case& one : cases) {
        sim::PacketLoggerConfig config = Packet(one.major, one.minor);
        config.ignoresIdChange = one.ignores;
        sim::PacketLogger logger(config);
        ports.Attach(port, logger);
        Open(port++);
        state.protocol = Protocol::Packet;
        state.loggerId = 0;
        ScriptedHost answers;
        answers.newId = 1234;
        EXPECT_EQ(RunReset(link, answers), one.result);
        link.CloseComPort();
        EXPECT_EQ(answers.codes.back(), (std::pair<std::uint32_t, std::int64_t>{15, static_cast<int>(one.result)}));
        EXPECT_EQ(logger.Id(), one.idAfter);
        if (one.result == ResetResult::Done) {
            EXPECT_EQ(answers.offeredId, 42);
            const Bytes& master = logger.Table(0)->data;
            EXPECT_EQ(master[28 - 4], 0x04);
            EXPECT_EQ(master[29 - 4], 0xD2);
            // Second, minute, hour, then the day, month, year, and Monday as 2.
            const auto& requests = logger.Requests();
            const auto clock =
                std::ranges::find_if(requests, [](const auto& request) { return request.address == 59; });
            ASSERT_NE(clock, requests.end());
            ASSERT_EQ(clock->data.size(), 7U);
            EXPECT_EQ(Bytes(clock->data.begin() + 3, clock->data.end()), (Bytes{14, 12, 26, 2}));
        }
    }
}

TEST_F(Tools, ResetGivenUpAtTheIdOrTheLastQuestionIsAborted) {
    for (const bool atId : {true, false}) {
        sim::PacketLogger logger(Packet(4, 80));
        ports.Attach(atId ? 3 : 4, logger);
        Open(atId ? 3 : 4);
        state.protocol = Protocol::Packet;
        ScriptedHost answers;
        answers.newId = atId ? 0 : 7;
        answers.yes = false;
        EXPECT_EQ(RunReset(link, answers), ResetResult::Aborted);
        link.CloseComPort();
        EXPECT_EQ(logger.Id(), 42);
    }
}

}  // namespace
}  // namespace qarv::comms
