#include "comms/link/commands.h"

#include "comms/link/detection.h"
#include "comms/tests/link_fixture.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

class Silent final : public sim::Device {
    void Hear(ByteView /*bytes*/, unsigned /*baud*/, sim::WireTime /*at*/) override {}
};

sim::VskLoggerConfig VskConfig(std::string idText = "U123") {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.address = 0x2A;
    config.notepad = {"SITE NAME\\Reservoir", "?QARV ID\\42", "", "CHANNEL\\Level\\F4\\10"};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    return config;
}

sim::PacketLoggerConfig PacketConfig() {
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.baud = 1200;
    config.tables = {sim::MasterTable(42, "QLP", 2, 5)};
    return config;
}

class Commands : public LinkFixture {
protected:
    Protocol Detect(sim::Device& device) {
        ports.Attach(3, device);
        Open(3);
        return DetectLoggerProtocol(link, protocols::kAll, lastProtocol);
    }

    LastProtocol lastProtocol = 0;
};

TEST_F(Commands, DetectsAVskLoggerAndLeavesRtsCleared) {
    sim::VskLogger logger(VskConfig());
    EXPECT_EQ(Detect(logger), Protocol::Vsk);
    EXPECT_EQ(state.idText, "U123");
    EXPECT_EQ(state.loggerAddress, 0x2A);
    EXPECT_EQ(lastProtocol, 2);
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);
    const auto changes = ports.Line(3)->LineChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (sim::LineChange{true, false, changes[0].at}));
}

TEST_F(Commands, DetectsAGsmLoggerByItsTypeLetterAndMendsTheC343Register) {
    sim::VskLogger logger(VskConfig("C343"));
    ports.Attach(3, logger);
    Open(3);
    // Bit 1 of the register is set: the logger is woken, the bit cleared and the session ended.
    state.protocol = Protocol::Vsk;
    state.loggerAddress = 0x2A;
    link.WakeLogger();
    const std::uint8_t set[] = {0x03};
    ASSERT_TRUE(WriteLoggerMemory(link, 664, set));
    EndLoggerSession(link);

    EXPECT_EQ(DetectLoggerProtocol(link, protocols::kAll, lastProtocol), Protocol::VskGsm);
    EXPECT_EQ(logger.Memory(664), 0x01);
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);
}

TEST_F(Commands, DetectsAPacketLoggerWhenNoVskLoggerAnswers) {
    sim::PacketLogger logger(PacketConfig());
    EXPECT_EQ(Detect(logger), Protocol::Packet);
    EXPECT_EQ(lastProtocol, 1);
    // The probe goes to ID 0, which every logger answers: 00 00 'W' 00 00 01 00 and the CRC.
    ASSERT_EQ(logger.Requests().size(), 1u);
    EXPECT_EQ(logger.Received().back(), (Bytes{0x00, 0x00, 0x57, 0x00, 0x00, 0x01, 0x00, 0x66, 0x5C}));
    const auto changes = ports.Line(3)->LineChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[0].on);
    EXPECT_TRUE(changes[1].on);
}

TEST_F(Commands, FindsNothingOnASilentLineWithinBoundedWaitsAndRaisesRts) {
    Silent silent;
    const Milliseconds start = clock.Ticks();
    EXPECT_EQ(Detect(silent), Protocol::None);
    EXPECT_EQ(lastProtocol, 0);
    EXPECT_LT(Elapsed(start), 10s);
    const auto changes = ports.Line(3)->LineChanges();
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().on);
}

TEST_F(Commands, AnIdentityWithALowerCaseLetterIsNoVskLogger) {
    sim::VskLogger logger(VskConfig("u123"));
    EXPECT_EQ(Detect(logger), Protocol::None);
    // The address was never asked for.
    for (const Bytes& bytes : logger.Received()) EXPECT_NE(AsText(bytes).find("D006A"), 0u);
}

TEST_F(Commands, SwitchesAVskLoggerToTheRateAndBackAsItIsLeft) {
    sim::VskLogger logger(VskConfig());
    ASSERT_EQ(Detect(logger), Protocol::Vsk);
    state.requestedBaud = 9600;
    EXPECT_TRUE(ChangeLoggerBaud(link));
    bool heard = false;
    for (const Bytes& bytes : logger.Received()) heard = heard || AsText(bytes) == "\r\rJ96\r";
    EXPECT_TRUE(heard);
    EXPECT_EQ(state.currentBaud, 1200u);
    EXPECT_EQ(ports.Line(3)->Baud(), 1200u);
    EXPECT_EQ(logger.Baud(), 1200u);

    // A rate without a command is refused, and one that runs already costs nothing.
    const std::size_t heardSoFar = logger.Received().size();
    state.requestedBaud = 38400;
    EXPECT_FALSE(ChangeLoggerBaud(link));
    state.requestedBaud = 1200;
    EXPECT_TRUE(ChangeLoggerBaud(link));
    EXPECT_EQ(logger.Received().size(), heardSoFar);
}

TEST_F(Commands, SwitchesAPacketLoggerAndThePortToTheRate) {
    sim::PacketLogger logger(PacketConfig());
    ASSERT_EQ(Detect(logger), Protocol::Packet);
    state.requestedBaud = 9600;
    EXPECT_TRUE(ChangeLoggerBaud(link));
    EXPECT_EQ(state.loggerId, 42);  // Taken from the reply.
    EXPECT_EQ(logger.Baud(), 9600u);
    EXPECT_EQ(state.currentBaud, 9600u);
}

TEST_F(Commands, ReadsTheNotepadThroughItsPointerInItsBankAndWritesItBack) {
    sim::VskLoggerConfig config = VskConfig();
    config.notepadBank = 3;
    sim::VskLogger logger(config);
    ASSERT_EQ(Detect(logger), Protocol::Vsk);
    state.features = vsk::kBankedNotepad;
    state.wakeNeeded = true;
    ASSERT_TRUE(ReadNotepad(link));
    const Bytes expected = [] {
        Bytes bytes;
        for (const std::string_view line :
             {"SITE NAME\\Reservoir\r", "?QARV ID\\42\r", "\r", "CHANNEL\\Level\\F4\\10\r"}) {
            bytes.push_back(static_cast<std::uint8_t>(line.size()));
            for (const char c : line) bytes.push_back(c == '\\' || c == '\r' ? 0 : static_cast<std::uint8_t>(c));
        }
        bytes.resize(kNotepadSize);
        return bytes;
    }();
    EXPECT_EQ(state.notepad, expected);
    // The bank was switched back.
    ASSERT_FALSE(logger.Commands().empty());
    EXPECT_EQ(logger.Commands().back(), (Bytes{'R', 0x80}));

    state.notepad[1] = 'C';  // "CITE NAME"
    state.wakeNeeded = true;
    ASSERT_TRUE(WriteNotepad(link));
    EXPECT_EQ(logger.Notepad(),
              (std::vector<std::string>{"CITE NAME\\Reservoir", "?QARV ID\\42", "", "CHANNEL\\Level\\F4\\10"}));
}

TEST_F(Commands, ReadsTheNotepadLineByLineWhenItsPointerCannotBeRead) {
    sim::VskLogger logger(VskConfig());
    ASSERT_EQ(Detect(logger), Protocol::Vsk);
    state.wakeNeeded = true;
    logger.Spoil(logger.RepliesSent() + 1, {sim::Fault::Drop});
    logger.Spoil(logger.RepliesSent() + 2, {sim::Fault::Drop});
    logger.Spoil(logger.RepliesSent() + 3, {sim::Fault::Drop});
    ASSERT_TRUE(ReadNotepad(link));
    EXPECT_EQ(state.notepad[0], 20);
    EXPECT_EQ(AsText(ByteView(state.notepad).subspan(1, 9)), "SITE NAME");
    int lineReads = 0;
    for (const Bytes& command : logger.Commands()) lineReads += command[0] == 'P' ? 1 : 0;
    EXPECT_EQ(lineReads, 5);  // Four lines and the end.
}

TEST_F(Commands, StartsAndStopsVskLogging) {
    sim::VskLoggerConfig config = VskConfig();
    config.logging = false;
    sim::VskLogger logger(config);
    ASSERT_EQ(Detect(logger), Protocol::Vsk);
    state.wakeNeeded = true;
    ASSERT_TRUE(StartLogging(link));
    EXPECT_TRUE(logger.Logging());
    ASSERT_TRUE(StopLogging(link));
    EXPECT_FALSE(logger.Logging());
    EXPECT_EQ(state.loggerStatus & 1, 0);
}

TEST_F(Commands, StartsAPacketLoggerAfresh) {
    sim::PacketLoggerConfig config = PacketConfig();
    sim::PacketSeries series;
    series.samples = {{1, 2}, {3, 4}};
    config.tables.push_back(sim::SeriesTable(series));
    sim::PacketLogger logger(config);
    ASSERT_EQ(Detect(logger), Protocol::Packet);
    state.loggerId = 42;
    ASSERT_TRUE(BinaryPrepareStart(link));
    EXPECT_FALSE(logger.Logging());
    ASSERT_TRUE(BinaryStartLogging(link));
    EXPECT_TRUE(logger.Logging());
    EXPECT_EQ(logger.Table(1)->data.size(), 28u);  // Its store was cleared.
}

TEST_F(Commands, GivesAPacketLoggerANewIdOrKeepsTheOldOne) {
    sim::PacketLogger logger(PacketConfig());
    ASSERT_EQ(Detect(logger), Protocol::Packet);
    state.loggerId = 42;
    ASSERT_TRUE(SetLoggerId(link, 43));
    EXPECT_EQ(logger.Id(), 43);
    EXPECT_EQ(state.loggerId, 43);

    Silent silent;
    ports.Attach(4, silent);
    Open(4);
    state.loggerId = 43;
    EXPECT_FALSE(SetLoggerId(link, 44));
    EXPECT_EQ(state.loggerId, 43);
}

}  // namespace
}  // namespace qarv::comms
