// The frames on the cable, the receiver that finds them, the server's services and the exchange with its retries.
#include "transfer/core/link.h"

#include <gtest/gtest.h>

#include <future>

#include "common/formats/crc.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/quiet_serial_port.h"
#include "transfer/core/command_line.h"
#include "transfer/tests/transfer_fixture.h"

namespace qarv::transfer {
namespace {

using test::Cable;
using test::FixedDrives;

Bytes Frame(std::uint32_t sequence, std::string_view data) {
    return EncodeFrame(sequence, AsBytes(data));
}

std::string Text(ByteView bytes) {
    return std::string(AsText(bytes));
}

TEST(Frames, CarryThePacketBetweenMarksWithTheKermitCrcLowByteFirst) {
    EXPECT_EQ(Crc16Kermit(AsBytes("123456789")), 0x2189);

    const Bytes start = Frame(0, "STRT ");
    ASSERT_EQ(start.size(), 35u);
    EXPECT_EQ(Text(ByteView(start).first(19)), std::string("XCXCXC@@[\0\0\0\0]{\5\0}<", 19));
    EXPECT_EQ(Text(ByteView(start).subspan(19, 6)), "STRT >");
    EXPECT_EQ(start[25], '(');
    EXPECT_EQ(start[26], 0x25);
    EXPECT_EQ(start[27], 0x65);
    EXPECT_EQ(Text(ByteView(start).subspan(28)), ")ZCZCZC");

    const Bytes ok = Frame(1, "200 OK");
    ASSERT_EQ(ok.size(), 36u);
    EXPECT_EQ(ok[9], 1);
    EXPECT_EQ(ok[27], 0xA2);
    EXPECT_EQ(ok[28], 0xB2);
}

// Feeds the bytes to a ring as the receiver does, dropping a byte whenever the front is no frame.
std::vector<Packet> Receive(ByteView bytes, std::size_t pieceSize = 20) {
    ReceiveRing ring;
    std::vector<Packet> packets;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        ring.Append(bytes.subspan(at, std::min(pieceSize, bytes.size() - at)));
        for (;;) {
            Packet packet;
            const ParseResult result = ring.Parse(packet);
            if (result == ParseResult::Frame) {
                packets.push_back(packet);
            } else if (result == ParseResult::NoFrame) {
                ring.Drop(1);
            } else {
                break;
            }
        }
    }
    return packets;
}

TEST(Receiver, FindsEachValidFrameAndPassesOverDamage) {
    Bytes stream = ToBytes(AsText(Frame(7, "LIST ")));
    stream[22] ^= 0x01;  // A data byte: the CRC no longer fits.
    Append(stream, AsBytes("noise @[ XCXC"));
    Append(stream, Frame(9, "200 OK"));
    Append(stream, Frame(11, "201 next"));  // Back to back with the one before.
    Append(stream, Frame(13, ""));          // No data: received, though never sent.

    for (const std::size_t piece : {std::size_t{1}, std::size_t{20}, stream.size()}) {
        const std::vector<Packet> packets = Receive(stream, piece);
        ASSERT_EQ(packets.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(packets[0].sequence, 9u);
        EXPECT_EQ(Text(packets[0].data), "200 OK");
        EXPECT_EQ(Text(packets[1].data), "201 next");
        EXPECT_TRUE(packets[2].data.empty());
        EXPECT_EQ(packets[2].sequence, 13u);
    }
    EXPECT_EQ(Frame(13, "").size(), kFrameOverhead);
}

// As Receive, and at the end the receiver's time-out: a frame still incomplete loses its first byte.
std::vector<Packet> ReceiveToTheEnd(ByteView bytes) {
    std::vector<Packet> packets;
    ReceiveRing ring;
    for (std::size_t at = 0; at < bytes.size(); at += 20) {
        ring.Append(bytes.subspan(at, std::min<std::size_t>(20, bytes.size() - at)));
        const bool last = at + 20 >= bytes.size();
        for (;;) {
            Packet packet;
            const ParseResult result = ring.Parse(packet);
            if (result == ParseResult::Frame) {
                packets.push_back(packet);
            } else if (result == ParseResult::NoFrame || (last && result == ParseResult::Incomplete)) {
                ring.Drop(1);
            } else {
                break;
            }
        }
    }
    return packets;
}

TEST(Damage, AByteChangedAnywhereCostsAtMostItsOwnFrameAndTheServerTakesWhateverComes) {
    qarv::test::MemoryFileSystem files;
    files.Put("C:\\D\\a(01).DAT", qarv::test::DataFileBuilder(Strategy::Count).Samples({1, 2}).Build());
    const FixedDrives drives;
    const std::vector<Bytes> requests = {SimpleCommand(Command::Start), ListCommand(0, 128, "C:\\D\\*.DAT"),
                                         FileLengthCommand("C:\\D\\a(01).DAT"),
                                         ReadCommand(0, 1024, "C:\\D\\a(01).DAT"), SimpleCommand(Command::Quit)};
    Bytes stream;
    for (std::size_t i = 0; i < requests.size(); ++i)
        Append(stream, EncodeFrame(static_cast<std::uint32_t>(2 * i), requests[i]));

    for (std::size_t at = 0; at < stream.size(); ++at) {
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes damaged = stream;
            damaged[at] ^= flip;
            const std::vector<Packet> packets = ReceiveToTheEnd(damaged);
            EXPECT_GE(packets.size(), requests.size() - 1) << at;
            ServerConversation server(files, drives, "");
            for (const Packet& packet : packets) {
                ASSERT_TRUE(packet.sequence % 2 == 0 && packet.sequence / 2 < requests.size()) << at;
                EXPECT_EQ(packet.data, requests[packet.sequence / 2]) << at;
                std::ignore = server.Handle(packet, 0ms);
            }
        }
    }

    // Every request cut short, and with each of its bytes changed, straight to the services.
    ServerServices services(files, drives, "");
    for (const Bytes& request : requests) {
        for (std::size_t size = 0; size <= request.size(); ++size) {
            std::ignore = services.Answer(ByteView(request).first(size));
            for (std::size_t at = 0; at < size; ++at) {
                Bytes changed(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(size));
                changed[at] ^= 0xFF;
                std::ignore = services.Answer(changed);
            }
        }
    }
}

TEST(Receiver, KeepsTheOrderOfBytesAndHoldsNoMoreThanItsCapacity) {
    ReceiveRing ring;
    ring.Append(Bytes(ReceiveRing::kCapacity - 10, 'x'));
    ring.Drop(ReceiveRing::kCapacity - 20);
    const Bytes frame = Frame(3, "QUIT ");
    ring.Append(ByteView(frame).subspan(6));  // From the last "@".
    Packet packet;
    while (ring.Parse(packet) == ParseResult::NoFrame) ring.Drop(1);
    EXPECT_EQ(Text(packet.data), "QUIT ");

    ring.Append(Bytes(ReceiveRing::kCapacity + 5, 'y'));
    EXPECT_TRUE(ring.Full());
    ring.Drop(ReceiveRing::kCapacity + 1);  // More than it holds: nothing goes.
    EXPECT_EQ(ring.Count(), ReceiveRing::kCapacity);
}

TEST(Packets, SayWhatTheServerReads) {
    EXPECT_EQ(Text(SimpleCommand(Command::Start)), "STRT ");
    EXPECT_EQ(Text(ListCommand(128, 128, "C:\\*.DAT")), std::string("LIST \x80\0\0\0\x80\0\0\0C:\\*.DAT\0", 22));
    EXPECT_EQ(Text(ReadCommand(78, 1024, "a")), std::string("READ N\0\0\0\0\4a\0", 13));
    EXPECT_EQ(CommandOf(AsBytes("FLEN")), Command::FileLength);
    EXPECT_EQ(CommandOf(AsBytes("STR")), Command::Unrecognised);
    EXPECT_EQ(CommandOf(AsBytes("strt ")), Command::Unrecognised);

    EXPECT_EQ(CodeOf(AsBytes("600 x")), 600);
    EXPECT_EQ(CodeOf(AsBytes("200")), kNoCode);
    EXPECT_EQ(CodeOf(AsBytes("2000")), kNoCode);
    EXPECT_EQ(NamesOf(AsBytes(std::string_view("200 Fa\0\0Db\0Fc", 13))), (std::vector<std::string>{"Fa", "Db", "Fc"}));
    EXPECT_TRUE(NamesOf(AsBytes("600 ")).empty());
}

struct ServerCase {
    const char* what;
    Bytes request;
    std::optional<std::string> reply;
};

TEST(Server, AnswersEachServiceAndEachFault) {
    qarv::test::MemoryFileSystem files;
    const Bytes header = qarv::test::DataFileBuilder(Strategy::Count).Build();
    ASSERT_EQ(header.size(), 78u);
    files.Put("C:\\DATA\\Main Street(03).DAT", header);
    files.Put("C:\\DATA\\other.txt", "x");
    files.PutFolder("C:\\DATA\\OLD");
    const FixedDrives drives({{'A', DriveKind::Removable}, {'C', DriveKind::Fixed}, {'F', DriveKind::Network}});
    const std::unique_ptr<File> held = files.Open("C:\\DATA\\other.txt", OpenMode::Read, Sharing::ReadWrite);

    const std::vector<ServerCase> cases = {
        {"drives", ListCommand(0, 128, ""), std::string("200 RA:\0LC:\0NF:\0", 16)},
        {"a folder", ListCommand(0, 128, "C:\\DATA\\*.DAT"), std::string("200 FMain Street(03).DAT\0DOLD\0", 30)},
        {"past the end", ListCommand(5, 128, "C:\\DATA\\*.DAT"), std::string("200 ")},
        {"short list", ToBytes("LIST 12345678"), std::nullopt},
        {"file length", FileLengthCommand("C:\\DATA\\Main Street(03).DAT"), std::string("200 N\0\0\0", 8)},
        {"no such file", FileLengthCommand("C:\\DATA\\gone.DAT"), "450 File Open Error"},
        {"held elsewhere", ReadCommand(0, 10, "C:\\DATA\\other.txt"), "450 File Open Error"},
        {"read", ReadCommand(30, 2, "C:\\DATA\\Main Street(03).DAT"), std::string("200 \x0A\xD0", 6)},
        {"read past the end", ReadCommand(78, 10, "C:\\DATA\\Main Street(03).DAT"), "452 Zero Length File"},
        {"read before the start", ReadCommand(-1, 10, "C:\\DATA\\Main Street(03).DAT"),
         "451 Start Position out of Range"},
        {"short read", ToBytes("READ 1234567890"), std::nullopt},
        {"short length", ToBytes("FLEN 1234"), std::nullopt},
        {"default folder", SimpleCommand(Command::DefaultFolder), "200 C:\\QARV\\DATA\\"},
        {"unknown", ToBytes("HELO "), "500 Command Unrecognised"},
    };
    ServerServices services(files, drives, "C:\\QARV\\DATA\\");
    for (const ServerCase& c : cases) {
        const std::optional<Bytes> reply = services.Answer(c.request);
        if (std::string_view(c.what) == "short list") {
            ASSERT_TRUE(reply) << c.what;
            EXPECT_EQ(Text(*reply), "501 2-3 Parameters Required");
            continue;
        }
        ASSERT_EQ(reply.has_value(), c.reply.has_value()) << c.what;
        if (reply) {
            EXPECT_EQ(Text(*reply), *c.reply) << c.what;
        }
    }
}

TEST(Server, ListsAFolderInPagesThatFitOneReply) {
    qarv::test::MemoryFileSystem files;
    for (int i = 0; i < 300; ++i) files.Put(fmt::format("C:\\D\\{:03d}", i), "x");
    const FixedDrives drives;
    ServerServices services(files, drives, "");

    std::vector<std::string> names;
    std::vector<int> codes;
    std::vector<int> starts;
    int start = 0;
    for (int code = kMoreNames; code == kMoreNames;) {
        starts.push_back(start);
        const Bytes reply = *services.Answer(ListCommand(start, kNamesPerList, "C:\\D\\*"));
        code = CodeOf(reply);
        codes.push_back(code);
        const std::vector<std::string> page = NamesOf(reply);
        names.insert(names.end(), page.begin(), page.end());
        start += static_cast<int>(page.size());
    }
    EXPECT_EQ(codes, (std::vector<int>{600, 600, 200}));
    EXPECT_EQ(starts, (std::vector<int>{0, 128, 256}));
    ASSERT_EQ(names.size(), 300u);
    EXPECT_EQ(names[299], "F299");

    // Long names: a reply stays under 1024 bytes and the next page starts after the last name sent.
    const std::string longName(200, 'n');
    for (int i = 0; i < 9; ++i) files.Put(fmt::format("C:\\L\\{}{}.DAT", longName, i), "x");
    const Bytes first = *services.Answer(ListCommand(0, kNamesPerList, "C:\\L\\*.DAT"));
    EXPECT_EQ(CodeOf(first), 600);
    EXPECT_LT(first.size(), 1024u);
    EXPECT_EQ(NamesOf(first).size(), 4u);
}

TEST(Server, AnswersOnlyStartOutsideASessionAndEndsASilentOne) {
    qarv::test::MemoryFileSystem files;
    const FixedDrives drives;
    ServerConversation server(files, drives, "");
    const auto handle = [&](std::string_view data, std::uint32_t sequence, Milliseconds now) {
        return server.Handle(Packet{.sequence = sequence, .data = ToBytes(data)}, now);
    };

    ServerConversation::Outcome outcome = handle(std::string_view("LIST \0\0\0\0\x80\0\0\0\0", 14), 4, 0ms);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(Text(outcome.reply->data), "530 Expecting STRT");
    EXPECT_EQ(outcome.reply->sequence, 5u);
    EXPECT_FALSE(handle("200 OK", 6, 0ms).reply);  // A stray reply.

    outcome = handle("STRT ", 0xFFFFFFFF, 0ms);
    EXPECT_TRUE(outcome.sessionOpened);
    EXPECT_EQ(outcome.reply->sequence, 0u);
    EXPECT_FALSE(server.EndIfSilent(20000ms));
    EXPECT_TRUE(server.EndIfSilent(20001ms));

    (void)handle("STRT ", 0, 30000ms);
    outcome = handle("QUIT ", 2, 30001ms);
    EXPECT_EQ(Text(outcome.reply->data), "200 OK");
    EXPECT_TRUE(outcome.sessionEnded);
    EXPECT_FALSE(server.InSession());
}

TEST(Exchange, RetriesUntilTheRightlyNumberedReplyComesAndGivesUpAfterSixSends) {
    Cable cable;
    Packet start{.data = SimpleCommand(Command::Start)};
    Packet reply;
    ASSERT_TRUE(cable.protocol.Transact(start, reply));
    EXPECT_EQ(Text(reply.data), "200 OK");
    EXPECT_EQ(start.sequence, 0u);
    EXPECT_EQ(reply.sequence, 1u);

    cable.server.Spoil(2, {sim::Fault::Corrupt});  // A bad CRC is ignored; the request goes again.
    Packet length{.data = FileLengthCommand("C:\\x")};
    ASSERT_TRUE(cable.protocol.Transact(length, reply));
    EXPECT_EQ(length.sequence, 2u);
    EXPECT_EQ(Text(reply.data), "450 File Open Error");
    EXPECT_EQ(cable.server.FramesHeard(), 3);

    cable.server.Spoil(4, {sim::Fault::Drop}, true);
    const Milliseconds before = cable.clock.Ticks();
    Packet quit{.data = SimpleCommand(Command::Quit)};
    EXPECT_FALSE(cable.protocol.Transact(quit, reply));
    EXPECT_EQ(cable.server.FramesHeard(), 3 + 6);
    EXPECT_GE(cable.clock.Ticks() - before, 6 * LinkProtocol::kFirstReplyTimeout);
}

// Notices recorded; Send and Post alike.
struct RecordedNotices final : LinkEvents {
    void Post(Notice notice, std::intptr_t argument) override { Record(notice, argument); }
    void Send(Notice notice, std::intptr_t argument) override { Record(notice, argument); }
    void Record(Notice notice, std::intptr_t argument) {
        if (notice == Notice::Activity) return;
        const std::lock_guard lock(mutex);
        notices.emplace_back(notice, argument);
    }
    std::mutex mutex;
    std::vector<std::pair<Notice, std::intptr_t>> notices;
};

TEST(LinkWorker, CarriesRequestsAndAnswersAtOnceWhenThePortIsClosedOrDoesNotOpen) {
    Cable cable;
    cable.protocol.Close();
    cable.ports.AttachDead(2);
    RecordedNotices notices;
    const FixedDrives drives;
    Link link({cable.ports, cable.clock, cable.serverFiles, drives, [] { return std::string(); }}, notices);

    // No port at all: the request is answered as failed rather than left waiting for ever.
    std::optional<Packet> reply = link.Ask(SimpleCommand(Command::Start));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->failed);

    link.SetPort("COM2", false);
    reply = link.Ask(SimpleCommand(Command::Start));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->failed);

    link.SetPort("COM1", false);
    const std::optional<Link::Ownership> owner = link.AcquireLink();
    ASSERT_TRUE(owner);
    EXPECT_TRUE(std::async(std::launch::async, [&] { return link.IsLinkBusy(); }).get());
    reply = link.Ask(SimpleCommand(Command::Start));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->failed);
    EXPECT_EQ(Text(reply->data), "200 OK");
    link.Stop();
    EXPECT_FALSE(link.Ask(SimpleCommand(Command::Quit)));

    const std::lock_guard lock(notices.mutex);
    EXPECT_NE(std::find(notices.notices.begin(), notices.notices.end(),
                        std::pair<Notice, std::intptr_t>{Notice::Error, kPortDoesNotOpen}),
              notices.notices.end());
}

// The ways in which a port whose line has gone brings nothing.
enum class Gone {
    ReadsFail,                // As a port whose device was pulled out.
    ReadsBringNothingAtOnce,  // No bytes and no error, without waiting for its time-out.
    StatusFails,              // Its reads wait and bring nothing, and it cannot tell its status.
};

// A port that brings nothing in that way while its line is gone, and otherwise gives what was put on it, waiting out
// its read time-out on the clock when nothing is there. Each opening gives a new port on the same line.
class UnpluggedPorts final : public SerialPorts {
public:
    UnpluggedPorts(Clock& clock, Gone how) : clock_(clock), how_(how) {}

    std::unique_ptr<SerialPort> Open(int /*number*/) override { return std::make_unique<Port>(*this); }
    std::uint32_t LastError() const override { return 0; }

    void PlugIn(ByteView incoming) {
        const std::lock_guard lock(mutex_);
        gone_ = false;
        Append(incoming_, incoming);
    }
    // When the line was read while it was gone.
    std::vector<Milliseconds> ReadsWhileGone() const {
        const std::lock_guard lock(mutex_);
        return readsWhileGone_;
    }
    Bytes Written() const {
        const std::lock_guard lock(mutex_);
        return written_;
    }

private:
    class Port final : public qarv::test::QuietSerialPort {
    public:
        explicit Port(UnpluggedPorts& ports) : ports_(ports) {}
        std::optional<std::size_t> Read(ByteSpan buffer) override {
            return ports_.Read(buffer, CurrentTimeouts().readTotal);
        }
        bool Write(ByteView bytes) override {
            const std::lock_guard lock(ports_.mutex_);
            Append(ports_.written_, bytes);
            return true;
        }
        bool LineIsThere() override {
            const std::lock_guard lock(ports_.mutex_);
            return !ports_.gone_ || ports_.how_ != Gone::StatusFails;
        }

    private:
        UnpluggedPorts& ports_;
    };

    std::optional<std::size_t> Read(ByteSpan buffer, Milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (gone_) {
            readsWhileGone_.push_back(clock_.Ticks());
            if (how_ == Gone::ReadsFail) return std::nullopt;
            lock.unlock();
            if (how_ == Gone::StatusFails) clock_.Sleep(timeout);
            return 0;
        }
        const std::size_t count = std::min(buffer.size(), incoming_.size());
        std::copy_n(incoming_.begin(), count, buffer.begin());
        incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(count));
        lock.unlock();
        if (count == 0) clock_.Sleep(timeout);
        return count;
    }

    Clock& clock_;
    const Gone how_;
    mutable std::mutex mutex_;
    bool gone_ = true;
    Bytes incoming_;
    Bytes written_;
    std::vector<Milliseconds> readsWhileGone_;
};

// A machine whose one port is listed under a name of its own, as a virtual port is.
class NamedPorts final : public SerialPorts {
public:
    explicit NamedPorts(sim::MemoryPorts& ports) : ports_(ports) {}
    std::unique_ptr<SerialPort> Open(int /*number*/) override { return nullptr; }
    std::unique_ptr<SerialPort> OpenNamed(const std::string& name) override {
        return name == "CNCA0" ? ports_.Open(1) : nullptr;
    }
    std::uint32_t LastError() const override { return 0; }

private:
    sim::MemoryPorts& ports_;
};

TEST(LinkWorker, OpensAPortByTheNameThatTheSystemListsItUnder) {
    Cable cable;
    cable.protocol.Close();
    NamedPorts ports(cable.ports);
    RecordedNotices notices;
    const FixedDrives drives;
    Link link({ports, cable.clock, cable.serverFiles, drives, [] { return std::string(); }}, notices);
    link.SetPort("CNCA0", false);
    const std::optional<Packet> reply = link.Ask(SimpleCommand(Command::Start));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->failed);
    EXPECT_EQ(Text(reply->data), "200 OK");
    link.Stop();
}

TEST(LinkWorker, WaitsAReadSliceOnEachWayRoundThatBringsNothingAndServesWhenTheLineIsBack) {
    constexpr Milliseconds kSlice = 50ms;  // The read time-out of the link.
    struct Case {
        Gone how;
        std::ptrdiff_t readsInASecond;  // At most, from the first.
    };
    const std::vector<Case> cases = {
        {Gone::ReadsFail, 1s / kSlice},
        {Gone::ReadsBringNothingAtOnce, 1s / kSlice},
        // Once its status says that the line has gone, it is not read again until it opens with its line back.
        {Gone::StatusFails, 1},
    };
    for (const auto& [how, readsInASecond] : cases) {
        SCOPED_TRACE(static_cast<int>(how));
        qarv::test::FakeClock clock;
        UnpluggedPorts ports(clock, how);
        qarv::test::MemoryFileSystem files;
        const FixedDrives drives;
        RecordedNotices notices;
        Link link({ports, clock, files, drives, [] { return std::string(); }}, notices);
        link.SetPort("COM1", false);

        // The worker runs free on a clock that does not wait; what counts is how many reads one second of it holds.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (clock.Ticks() < 5s && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        const std::vector<Milliseconds> reads = ports.ReadsWhileGone();
        ASSERT_FALSE(reads.empty());
        const auto inFirstSecond = std::ranges::count_if(reads, [&](Milliseconds at) { return at - reads[0] < 1s; });
        EXPECT_LE(inFirstSecond, readsInASecond);

        ports.PlugIn(Frame(6, "STRT "));
        const auto answered = [&] {
            const Bytes written = ports.Written();
            return !std::ranges::search(written, Frame(7, "200 OK")).empty();
        };
        while (!answered() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        link.Stop();
        EXPECT_TRUE(answered());
    }
}

}  // namespace
}  // namespace qarv::transfer

namespace qarv::transfer {
namespace {

TEST(CommandLine, TakesThePortOnlyRightAfterTheServerSwitch) {
    struct Case {
        std::vector<std::string> arguments;
        bool server;
        std::string port;
    };
    const std::vector<Case> cases = {
        {{"/server", "COM2"}, true, "COM2"},
        {{"-SERVER", "com2"}, true, "com2"},
        {{"/server", "xyz", "COM3"}, true, "COM3"},
        {{"COM4", "/server"}, true, ""},
        {{"/server"}, true, ""},
        {{"COM4"}, false, ""},
        {{"/serverX", "COM4"}, false, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.server, c.server) << Join(c.arguments, " ");
        EXPECT_EQ(line.serverPort, c.port) << Join(c.arguments, " ");
    }
}

}  // namespace
}  // namespace qarv::transfer
