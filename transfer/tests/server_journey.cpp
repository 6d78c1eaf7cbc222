// The hidden server, worked through its port as a client would work it, and its single-instance guard.
#include <fmt/format.h>

#include <thread>

#include "common/base/text.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "transfer/core/frame.h"
#include "transfer/core/packets.h"
#include "transfer/res/ids.h"

namespace qarv::transfer {
namespace {

// A client at the far end of the cable, frame by frame.
class ScriptedPeer {
public:
    explicit ScriptedPeer(int port) : cable_(port) {}

    void Send(std::uint32_t sequence, ByteView data) { cable_.Write(EncodeFrame(sequence, data)); }
    void SendBytes(ByteView bytes) { cable_.Write(bytes); }

    // The next frame that comes, with its bytes as they came; none after a few seconds of silence.
    std::optional<Packet> Receive() {
        for (int silent = 0; silent < 3;) {
            Packet packet;
            ParseResult result = ring_.Parse(packet);
            while (result == ParseResult::NoFrame) {
                ring_.Drop(1);
                result = ring_.Parse(packet);
            }
            if (result == ParseResult::Frame) return packet;
            const Bytes bytes = cable_.Read(2s);
            if (bytes.empty()) ++silent;
            Append(received_, bytes);
            ring_.Append(bytes);
        }
        return std::nullopt;
    }

    [[nodiscard]] const Bytes& Received() const { return received_; }
    [[nodiscard]] unsigned Baud() const { return cable_.Baud(); }

private:
    rig::Cable cable_;
    ReceiveRing ring_;
    Bytes received_;
};

std::string Text(const Packet& packet) {
    return std::string(AsText(packet.data));
}

// The processor time that the processes of this PC's Wine running that program have used so far.
std::chrono::milliseconds ProcessorTimeOf(std::string_view program) {
    const std::string used = rig::RunOnHost(fmt::format(
        "total=0; for p in /proc/[0-9]*; do "
        "tr '\\0' '\\n' 2>/dev/null <$p/environ | grep -qxF \"WINEPREFIX=$WINEPREFIX\" || continue; "
        "[ ${{p#/proc/}} = $$ ] && continue; tr '\\0' ' ' 2>/dev/null <$p/cmdline | grep -qF '{}' || continue; "
        "ticks=$(sed 's/.*) //' $p/stat | awk '{{print $12 + $13}}'); total=$((total + ticks)); done; "
        "echo $((total * 1000 / $(getconf CLK_TCK)))",
        program));
    return std::chrono::milliseconds(ParseInteger(Trim(used)).value_or(-1));
}

class Server : public testing::Test {
protected:
    Server() {
        rig::RemoveAllPorts();
        rig::PutFile(R"(C:\DATA\Main Street(03).DAT)", test::DataFileBuilder(Strategy::Count).Build());
    }
};

TEST_F(Server, AnswersOnlyStartOutsideASessionThenServesFilesAndPassesOverABadFrame) {
    ScriptedPeer peer(2);
    const win::Process server = rig::Start("QARVlite2QARVplus.exe", "/server COM2");
    const rig::Window window = rig::WaitForWindowOfClass("QARVLiteExportServer");
    EXPECT_FALSE(window.IsVisible());

    // The server opens its port a moment after it starts: until it answers, the request is sent again.
    std::optional<Packet> reply;
    for (int attempt = 0; attempt < 10 && !reply; ++attempt) {
        peer.Send(7, ListCommand(0, kNamesPerList, ""));
        reply = peer.Receive();
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), "530 Expecting STRT");
    EXPECT_EQ(reply->sequence, 8u);
    EXPECT_EQ(peer.Baud(), 57600u);

    peer.Send(0, SimpleCommand(Command::Start));
    const std::size_t before = peer.Received().size();
    reply = peer.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), "200 OK");
    EXPECT_EQ(reply->sequence, 1u);
    const Bytes ok(peer.Received().begin() + static_cast<std::ptrdiff_t>(before), peer.Received().end());
    ASSERT_GE(ok.size(), 36u);
    EXPECT_EQ(ok[27], 0xA2);
    EXPECT_EQ(ok[28], 0xB2);

    peer.Send(2, FileLengthCommand(R"(C:\DATA\Main Street(03).DAT)"));
    reply = peer.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), std::string("200 N\0\0\0", 8));

    peer.Send(4, ReadCommand(78, 1024, R"(C:\DATA\Main Street(03).DAT)"));
    reply = peer.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), "452 Zero Length File");

    Bytes damaged = EncodeFrame(6, ReadCommand(0, 2, R"(C:\DATA\Main Street(03).DAT)"));
    damaged[21] ^= 0x40;
    peer.SendBytes(damaged);
    peer.Send(8, ListCommand(0, kNamesPerList, R"(C:\DATA\*.DAT)"));
    reply = peer.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 9u);
    EXPECT_EQ(Text(*reply), std::string("200 FMain Street(03).DAT\0", 25));

    peer.Send(10, SimpleCommand(Command::Quit));
    reply = peer.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), "200 OK");

    window.Post(WM_COMMAND, 57665);
    EXPECT_EQ(rig::WaitForExit(server), 0U);
}

TEST_F(Server, RunsWithoutADatabaseOnTheStoredPortAndASecondCopyEnds) {
    ScriptedPeer peer(3);
    ASSERT_TRUE(suite::Settings::Lite("ExportImport").SetText("ServerPort", "COM3"));
    const win::Process server = rig::Start("QARVlite2QARVplus.exe");
    const rig::Window window = rig::WaitForWindowOfClass("QARVLiteExportServer");
    WAIT_UNTIL(rig::WindowTitled("Wine System Tray"));
    rig::PhotographPopupMenu(window, "transfer-tray-menu", [&] {
        constexpr int kTrayIcon = 161;
        window.Post(RegisterWindowMessageA("TRAYNOTIFICATION_QARVLITE_EIS"), kTrayIcon, WM_RBUTTONUP);
    });

    const win::Process second = rig::Start("QARVlite2QARVplus.exe");
    const rig::Window message = rig::WaitForWindow("QARV Lite to QARV Plus Data Transfer");
    EXPECT_TRUE(message.Shows("There is already a copy of the QARV Lite to QARV Plus Data Transfer Program running."));
    message.Screenshot("transfer-second-copy");
    message.Click(IDOK);
    EXPECT_EQ(rig::WaitForExit(second), 0U);
    EXPECT_TRUE(rig::IsRunning(server));

    std::optional<Packet> reply;
    for (int attempt = 0; attempt < 10 && !reply; ++attempt) {
        peer.Send(0, SimpleCommand(Command::Start));
        reply = peer.Receive();
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(Text(*reply), "200 OK");

    window.Post(WM_COMMAND, 57665);
    EXPECT_EQ(rig::WaitForExit(server), 0U);
}

TEST_F(Server, WithoutAPortAsksForOneAndKeepsIt) {
    rig::SetPortListed(1, true);
    rig::SetPortListed(3, true);
    const win::Process server = rig::Start("QARVlite2QARVplus.exe", "/server");
    const rig::Window dialog = rig::WaitForWindow("QARV Lite Export Server");
    EXPECT_EQ(dialog.Item(IDC_PORT_LIST).Text(), "COM1");
    EXPECT_EQ(dialog.Item(IDOK).Text(), "OK");
    dialog.Screenshot("transfer-server-port");
    dialog.Item(IDC_PORT_LIST).Select("COM3");
    dialog.Click(IDOK);
    const rig::Window window = rig::WaitForWindowOfClass("QARVLiteExportServer");
    EXPECT_EQ(suite::Settings::Lite("ExportImport").Text("ServerPort"), "COM3");
    window.Post(WM_COMMAND, 57665);
    EXPECT_EQ(rig::WaitForExit(server), 0U);
}

TEST_F(Server, OnALineWhoseFarEndIsClosedItTakesAlmostNoProcessorAndServesAPeerThatOpensTheLineAgain) {
    constexpr char kProgram[] = "QARVlite2QARVplus.exe";
    std::optional<ScriptedPeer> peer(std::in_place, 2);
    const win::Process server = rig::Start(kProgram, "/server COM2");
    const rig::Window window = rig::WaitForWindowOfClass("QARVLiteExportServer");
    const auto served = [&] {
        std::optional<Packet> reply;
        for (int attempt = 0; attempt < 10 && !reply; ++attempt) {
            peer->Send(0, SimpleCommand(Command::Start));
            reply = peer->Receive();
        }
        if (!reply || Text(*reply) != "200 OK") return false;
        peer->Send(2, SimpleCommand(Command::Quit));
        reply = peer->Receive();
        return reply && Text(*reply) == "200 OK";
    };
    ASSERT_TRUE(served());

    // The cable's end is closed, and the program's port stays open on a line that brings nothing.
    peer.reset();
    const std::chrono::milliseconds before = ProcessorTimeOf(kProgram);
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);  // The time over which the processor time is measured.
    const std::chrono::milliseconds used = ProcessorTimeOf(kProgram) - before;
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    EXPECT_LT(used * 10, wall) << used.count() << " ms of processor in " << wall.count() << " ms";

    peer.emplace(2);
    EXPECT_TRUE(served());
    window.Post(WM_COMMAND, 57665);
    EXPECT_EQ(rig::WaitForExit(server), 0U);
}

}  // namespace
}  // namespace qarv::transfer
