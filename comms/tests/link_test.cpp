#include "comms/link/link.h"

#include "comms/link/frames.h"
#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"
#include "tests/fakes/quiet_serial_port.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

// Answers every frame with the same bytes: a line that only echoes.
class Echo final : public sim::Device {
    void Hear(ByteView bytes, unsigned /*baud*/, sim::WireTime at) override { Reply(bytes, at); }
};

// A port that opens and then fails every read, each after its time-out.
class FailingReads final : public SerialPorts {
public:
    explicit FailingReads(Clock& clock) : clock_(clock) {}

    std::unique_ptr<SerialPort> Open(int /*number*/) override { return std::make_unique<Port>(clock_); }
    std::uint32_t LastError() const override { return 0; }

private:
    class Port final : public qarv::test::QuietSerialPort {
    public:
        explicit Port(Clock& clock) : clock_(clock) {}
        std::optional<std::size_t> Read(ByteSpan /*buffer*/) override {
            clock_.Sleep(CurrentTimeouts().readTotal);
            return std::nullopt;
        }
        bool Write(ByteView /*bytes*/) override { return true; }

    private:
        Clock& clock_;
    };

    Clock& clock_;
};

sim::VskLoggerConfig Logger() {
    sim::VskLoggerConfig config;
    config.idText = "U123";
    config.address = 0x2A;
    config.notepad = {"SITE NAME\\Reservoir", "?QARV ID\\42"};
    return config;
}

TEST(Frames, PacketRepliesNeedTheirCountAndLengthBesidesTheCrc) {
    Bytes good = packet::WriteRequest(42, 0, 1);
    packet::SealFrame(good);
    EXPECT_TRUE(packet::IsValidFrame(good));

    Bytes noCount = packet::WriteRequest(42, 0, 0);  // Count 0, yet 8 bytes long with a right CRC.
    packet::SealFrame(noCount);
    EXPECT_FALSE(packet::IsValidFrame(noCount));

    Bytes longer = good;
    longer.insert(longer.begin() + 6, 0x00);
    packet::SealFrame(longer);
    EXPECT_FALSE(packet::IsValidFrame(longer));

    EXPECT_EQ(summed::Frame(0x2A, AsBytes("V")), (Bytes{3, 0x2A, 'V', 0x83}));
}

TEST(RequestList, RefusesWhatWouldPassItsBudgetAndStaysAsItWas) {
    RequestList list;
    list.Reset(0x2A);
    EXPECT_TRUE(list.AddSummed(RequestKind::Summed, 252, 1).size() == 252);
    EXPECT_TRUE(list.AddSummed(RequestKind::Summed, 253, 1).empty());

    // Each read of 255 bytes books 12 for itself and 266 for its reply.
    list.Reset(42);
    int reads = 0;
    while (list.AddRead(0, 255)) ++reads;
    EXPECT_EQ(reads, (7000 - 3 - 285) / (12 + 266) + 1);
    const std::size_t used = list.Used();
    const std::size_t budget = list.Budget();
    EXPECT_FALSE(list.AddRead(0, 1));
    EXPECT_TRUE(list.AddWrite(0, 200).empty());
    EXPECT_EQ(list.Used(), used);
    EXPECT_EQ(list.Budget(), budget);
}

TEST(ParseHexNumber, StopsAtTheFirstCharacterThatIsNoUpperCaseDigit) {
    EXPECT_EQ(ParseHexNumber("01A7\r"), 0x01A7u);
    EXPECT_EQ(ParseHexNumber("2a"), 2u);
    EXPECT_EQ(ParseHexNumber("FFFFFFF"), 0u);
}

class ListExchange : public LinkFixture {
protected:
    void SetUp() override {
        ports.Attach(3, logger);
        Open(3);
        state.protocol = Protocol::Vsk;
        link.WakeLogger();
        state.requests.Reset(0x2A);
    }

    void AddStatusReads(int count) {
        const std::uint8_t read[] = {'D', 0x00, 0x60, 1};
        for (int i = 0; i < count; ++i) ASSERT_TRUE(state.requests.AddSummed(RequestKind::Summed, read, 1));
    }

    sim::VskLogger logger{Logger()};
};

TEST_F(ListExchange, RetriesACorruptReplyAndLosesContactAfterThreeSilences) {
    AddStatusReads(3);
    logger.Spoil(2, {sim::Fault::Corrupt});
    logger.Spoil(3, {sim::Fault::Split, 100ms});  // Its halves 100 ms apart are still one reply.
    ASSERT_TRUE(link.SendCommandList());
    EXPECT_EQ(state.result, ListResult::Done);
    ASSERT_EQ(state.replies.Count(), 3u);
    EXPECT_EQ(state.replies.SummedData(2)[0], 0x01);  // The status byte: logging.
    EXPECT_EQ(logger.Commands().size(), 4u);

    logger.Spoil(logger.RepliesSent() + 1, {sim::Fault::Drop}, true);
    state.requests.Reset(0x2A);
    AddStatusReads(2);
    const Milliseconds start = clock.Ticks();
    EXPECT_FALSE(link.SendCommandList());
    EXPECT_EQ(state.result, ListResult::Failed);
    EXPECT_EQ(state.linkFailure, LinkFailure::ContactLost);
    EXPECT_EQ(state.replies.Count(), 0u);
    EXPECT_EQ(logger.Commands().size(), 4u + 3u);  // The second request never went.
    // Three reads of 2 s each, and the pause after a failed list.
    EXPECT_GE(Elapsed(start), 3 * 2000ms + 500ms);
    EXPECT_LT(Elapsed(start), 3 * 2100ms + 500ms);
}

TEST_F(ListExchange, AnEndOfListingReplyEndsTheListEarly) {
    for (std::uint8_t line = 0; line < 18; ++line) {
        const std::uint8_t read[] = {'P', line};
        ASSERT_TRUE(state.requests.AddSummed(RequestKind::SummedListing, read, 255));
    }
    ASSERT_TRUE(link.SendCommandList());
    ASSERT_EQ(state.replies.Count(), 3u);
    EXPECT_EQ(state.replies.Replies()[2].frameClass, FrameClass::EndOfListing);
    EXPECT_EQ(AsText(state.replies.SummedData(1)), "SITE NAME\\Reservoir\r");
    EXPECT_EQ(logger.Commands().size(), 3u);
}

TEST_F(ListExchange, ACancelBeforeTheLastRequestFailsTheList) {
    AddStatusReads(3);
    state.cancelRequested = true;
    EXPECT_FALSE(link.SendCommandList());
    EXPECT_EQ(state.linkFailure, LinkFailure::Aborted);
    EXPECT_FALSE(state.cancelRequested);  // Taken: the next list may go.
    EXPECT_TRUE(logger.Commands().empty());
}

TEST_F(ListExchange, PausesAfterEachReplyOnlyWhenAsked) {
    AddStatusReads(2);
    Milliseconds start = clock.Ticks();
    ASSERT_TRUE(link.SendCommandList());
    const Milliseconds plain = Elapsed(start);

    Link paced(state, clock, log, events, {.interPacketTimeout = 50ms});
    start = clock.Ticks();
    ASSERT_TRUE(paced.SendCommandList());
    EXPECT_EQ(Elapsed(start), plain + 2 * 50ms);
}

TEST_F(LinkFixture, PortsOutsideOneTo255AreRefusedBeforeAnythingIsWritten) {
    sim::VskLogger logger(Logger());
    ports.Attach(3, logger);
    Open(3);
    for (const int number : {0, 256}) {
        state.comPortNumber = number;
        EXPECT_FALSE(link.SendCommandList());
        EXPECT_EQ(state.result, ListResult::PortUnusable);
        Bytes buffer{3, 0x2A, 'V', 0x83};
        EXPECT_EQ(link.SendReceiveWithWake(buffer, true, true), Exchange::PortUnusable);
    }
    EXPECT_TRUE(logger.Received().empty());

    InitPortState(state, 256, 1200);
    EXPECT_FALSE(link.SetupComPort(ports));
}

TEST_F(LinkFixture, ASingleExchangeTakesNoEchoAndWakesAVskLoggerWhenAsked) {
    Echo echo;
    ports.Attach(4, echo);
    Open(4);
    state.protocol = Protocol::Packet;
    Bytes request = packet::WriteRequest(42, 0, 1);
    packet::SealFrame(request);
    Bytes reply;
    const Milliseconds start = clock.Ticks();
    EXPECT_EQ(link.PortSendReceivePacket(request, reply, true), Exchange::NoReply);
    EXPECT_GE(Elapsed(start), 2000ms);

    sim::VskLogger logger(Logger());
    ports.Attach(5, logger);
    Open(5);
    state.protocol = Protocol::Vsk;
    state.wakeNeeded = true;
    Bytes buffer = summed::Frame(0x2A, AsBytes("V"));
    ASSERT_EQ(link.SendReceiveWithWake(buffer, true, true), Exchange::Accepted);
    EXPECT_EQ(AsText(summed::ReplyData(buffer)), "U123");
    EXPECT_FALSE(state.wakeNeeded);
    EXPECT_EQ(state.traffic.packetsSent, 1u);
    EXPECT_EQ(state.traffic.packetsReceived, 1u);
}

TEST_F(LinkFixture, AFailedReadIsLoggedAndBringsNoReply) {
    log.SetVerbose(true);
    FailingReads failing(clock);
    InitPortState(state, 3, 1200);
    ASSERT_TRUE(link.SetupComPort(failing));
    state.protocol = Protocol::Vsk;
    Bytes reply;
    EXPECT_EQ(link.PortSendReceivePacket(summed::Frame(0x2A, AsBytes("V")), reply, true), Exchange::NoReply);
    EXPECT_TRUE(link.PortReadTimed(10, 200ms, 500ms).empty());
    const std::string text(AsText(files.Contents(R"(C:\QARVDbg.txt)")));
    EXPECT_NE(text.find("(Err=1,Imp=1)Failed to read from the port.\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace qarv::comms
