#include <gtest/gtest.h>

#include <condition_variable>

#include "simulators/packet/ashby_road_valve.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/memory_port.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/fakes/fake_clock.h"

namespace qarv::sim {
namespace {

Bytes Framed(std::uint8_t address, Bytes command) {
    Bytes frame{static_cast<std::uint8_t>(command.size() + 2), address};
    frame.insert(frame.end(), command.begin(), command.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : frame) sum = static_cast<std::uint8_t>(sum + byte);
    frame.push_back(sum);
    return frame;
}

class Wire : public ::testing::Test {
protected:
    // Writes, then reads what comes within two seconds.
    Bytes Exchange(ByteView bytes) {
        EXPECT_TRUE(port->Write(bytes));
        Bytes reply(300);
        reply.resize(port->Read(reply).value_or(0));
        return reply;
    }

    void Wake() {
        for (const std::string_view part : {"\x05\r", "Q\r", "\r", "L"}) {
            (void)port->Write(AsBytesOf(part));
            clock.Sleep(250ms);
        }
    }

    qarv::test::FakeClock clock;
    MemoryPorts ports{clock};
    std::unique_ptr<SerialPort> port;
};

VskLoggerConfig Reservoir() {
    VskLoggerConfig config;
    config.address = 0x2A;
    config.clockAtStart = MakeTime(2026, 12, 14, 10, 30);
    const DeviceTime start = MakeTime(2026, 12, 12, 22, 0);
    config.channels[0] = SteadyChannel(VskInput::Analogue, start, 15, VskUnit::Minutes,
                                       DailyCurve(Curve::Pressure, start, std::chrono::minutes(15), 300));
    return config;
}

TEST_F(Wire, AVskLoggerSendsAChannelInBlocksByItsSequenceAndFromTheDaysAskedFor) {
    VskLogger logger(Reservoir());
    ports.Attach(1, logger);
    port = ports.Open(1);
    ASSERT_TRUE(port->Configure(1200, Handshake::None));
    ASSERT_TRUE(port->SetTimeouts({220ms, 2000ms, 0ms, 0ms}));
    Wake();
    ASSERT_EQ(logger.CurrentMode(), VskLogger::Mode::Framed);

    const auto block = [&](std::uint8_t sequence) { return Exchange(Framed(0x2A, {'B', sequence, 1})); };
    const Bytes first = block(0);
    ASSERT_EQ(first.size(), 128u + 3);
    const std::size_t length = first[2] << 8 | first[3];
    EXPECT_EQ(length, 3 + 16 + 300u);
    EXPECT_EQ(first[4 + 3 + 6], 22);  // The start hour.
    EXPECT_EQ(block(2), block(2)) << "a repeated sequence sends the block again";
    const Bytes last = block(1);
    EXPECT_EQ(last.size(), 3 + (length + 2 - 256));

    // Asked for one day, it sends what it logged since midnight: none of the 104 from 22:00 two days back.
    EXPECT_EQ(Exchange(Framed(0x2A, {'M', 0x00, 0x65, 1})).size(), 4u);
    const Bytes today = block(0);
    EXPECT_EQ((today[2] << 8 | today[3]), 3 + 16 + 300 - 104);
    EXPECT_EQ(today[4 + 3 + 6], 0);
    EXPECT_EQ(today[4 + 3 + 3], 14);

    // A damaged frame, or one for another address, gets nothing.
    Bytes damaged = Framed(0x2A, {'V'});
    damaged.back() ^= 1;
    EXPECT_TRUE(Exchange(damaged).empty());
    EXPECT_TRUE(Exchange(Framed(0x2B, {'V'})).empty());
    EXPECT_EQ(Exchange(Framed(255, {'V'})), Framed(0x2A, {'U', '1', '2', '3'}));
}

TEST_F(Wire, AVskLoggerIsMuteAtAnotherRate) {
    VskLogger logger(Reservoir());
    ports.Attach(1, logger);
    port = ports.Open(1);
    ASSERT_TRUE(port->Configure(9600, Handshake::None));
    ASSERT_TRUE(port->SetTimeouts({220ms, 2000ms, 0ms, 0ms}));
    (void)port->Write(AsBytesOf("\r"));
    EXPECT_TRUE(Exchange(AsBytesOf("C")).empty());
    EXPECT_EQ(logger.CurrentMode(), VskLogger::Mode::Asleep);
}

TEST_F(Wire, APacketLoggerKeepsItsSamplesNewestFirstBehindAStamp) {
    PacketSeries series;
    series.oldest = MakeTime(2026, 12, 14, 10, 0, 22);
    series.samples = {{0x01, 0x02}, {0x03, 0x04}};
    const PacketTable table = SeriesTable(series);
    // From address 32: the newest sample reversed, the oldest reversed, then 10:00:07.
    const Bytes expected{0x04, 0x03, 0x02, 0x01, 26, 12, 14, 10, 0, 7};
    EXPECT_EQ(Bytes(table.data.begin() + 28, table.data.end()), expected);
    EXPECT_EQ((table.data[6] << 8 | table.data[7]), 32 + 10);
}

// A packet frame to logger 318, its CRC after it, low byte first.
Bytes PacketFrame(std::uint8_t code, std::uint16_t address, Bytes data) {
    Bytes frame{0x01, 0x3E, code, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    if (code == 'R')
        frame.push_back(data.at(0)), frame.push_back(0);
    else
        frame.push_back(static_cast<std::uint8_t>(data.size())), frame.insert(frame.end(), data.begin(), data.end());
    const std::uint16_t crc = PacketCrc(frame);
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

TEST(PacketLogger, TheDemosMasterTableAndClockReadAsTheLoggerKeepsThem) {
    PacketLogger logger(AshbyRoadValve());
    std::vector<Bytes> replies;
    logger.ConnectTo([&](ByteView bytes, WireTime) { replies.emplace_back(bytes.begin(), bytes.end()); });
    WireTime at{};
    const auto ask = [&](std::uint8_t code, std::uint16_t address, Bytes data) {
        at += std::chrono::seconds(1);
        logger.Receive(PacketFrame(code, address, std::move(data)), 1200, at);
        // The data of the reply: after ID, code, address and count.
        return Bytes(replies.back().begin() + 6, replies.back().end() - 2);
    };
    ask('W', 0, {0});
    // ID 318, "QARV", version 4.82, two analogue inputs, 1200 baud, logging; 128 KB.
    EXPECT_EQ(ask('R', 4, {19}), (Bytes{0x01, 0x3E, 'Q', 'A', 'R', 'V', 0, 4, 82, 2, 0, 0, 0, 3, 3, 0, 1, 1, 1}));
    EXPECT_EQ(ask('R', 68, {3}), (Bytes{0x02, 0x00, 0x00}));
    // 23:55:04 on Sunday the 13th of December 2026, four seconds after it started: seconds first.
    EXPECT_EQ(ask('R', 59, {7}), (Bytes{4, 55, 23, 13, 12, 26, 1}));
    // Set to 08:30:00 on Monday the 14th, it goes on from there.
    ask('W', 59, {0, 30, 8, 14, 12, 26, 2});
    EXPECT_EQ(ask('R', 59, {7}), (Bytes{1, 30, 8, 14, 12, 26, 2}));

    // Table 2: 15 minutes, 50 m, its 672 samples behind 38 bytes, room for 16384; its current sample its last.
    ask('W', 0, {2});
    const Bytes header = ask('R', 0, {16});
    EXPECT_EQ(header[1] << 8 | header[2], 38 + 16384);
    EXPECT_EQ(Bytes(header.begin() + 3, header.begin() + 12), (Bytes{2, 0x23, 0x28, 0x48, 0x00, 0x06, 26, 0x02, 0xC6}));
    EXPECT_EQ(header[14], ask('R', 32, {1}).at(0));
}

// A pty's far end in memory: what the served device sends, and what the program would have sent.
class FakeCable {
public:
    Bytes Read(Milliseconds within) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, within, [&] { return !toDevice_.empty(); });
        return std::exchange(toDevice_, {});
    }
    void Write(ByteView bytes) {
        const std::lock_guard lock(mutex_);
        fromDevice_.insert(fromDevice_.end(), bytes.begin(), bytes.end());
        changed_.notify_all();
    }
    [[nodiscard]] unsigned Baud() const { return 9600; }

    void Send(ByteView bytes) {
        const std::lock_guard lock(mutex_);
        toDevice_.insert(toDevice_.end(), bytes.begin(), bytes.end());
        changed_.notify_all();
    }
    Bytes Receive(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return fromDevice_.size() >= count; });
        return fromDevice_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Bytes toDevice_;
    Bytes fromDevice_;
};

TEST(ServedLine, ADeviceAnswersOnTheCableInRealTime) {
    PacketLoggerConfig config;
    config.baud = 9600;
    config.tables = {MasterTable(42, "QLP", 2, 5)};
    PacketLogger logger(config);
    FakeCable cable;
    const ServedLine served(cable, logger);
    cable.Send(Bytes{0x00, 0x00, 0x57, 0x00, 0x00, 0x01, 0x00, 0x66, 0x5C});
    const Bytes reply = cable.Receive(9);
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(reply[0] << 8 | reply[1], 42);
    EXPECT_EQ(reply[2], 'S');
    EXPECT_EQ(PacketCrc(reply), 0);
}

}  // namespace
}  // namespace qarv::sim
