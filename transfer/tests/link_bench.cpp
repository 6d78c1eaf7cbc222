// What a file costs over the cable at 57600 baud, against the time that its frames, the server's pauses and the
// receiver's read time-outs take at the least.
#include "bench/measure.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/rig/rig.h"
#include "transfer/core/file_transfer.h"
#include "transfer/tests/paced_line.h"

namespace qarv::transfer {
namespace {

// Counts what goes over the cable, exchange by exchange.
class CountedRequests final : public Requests {
public:
    explicit CountedRequests(Requests& inner) : inner_(inner) {}
    bool IsStopping() const override { return false; }
    std::optional<Packet> Ask(Bytes request) override {
        const std::size_t sent = request.size() + kFrameOverhead;
        std::optional<Packet> reply = inner_.Ask(std::move(request));
        bytes_ += sent + (reply ? reply->data.size() + kFrameOverhead : 0);
        ++exchanges_;
        return reply;
    }

    // Ten bits a byte; the server answers a millisecond after a request, and the receiver's last read of a reply
    // ends 10 ms after its last byte.
    [[nodiscard]] double FloorSeconds(unsigned baud) const {
        constexpr double kPausesPerExchange = 0.001 + 0.010;
        return static_cast<double>(bytes_) * 10.0 / baud + static_cast<double>(exchanges_) * kPausesPerExchange;
    }

private:
    Requests& inner_;
    std::size_t bytes_ = 0;
    int exchanges_ = 0;
};

TEST(LinkBench, AFileOverALinkPacedAt57600Baud) {
    qarv::test::MemoryFileSystem serverFiles;
    struct OneDrive final : Drives {
        std::vector<Drive> List() const override { return {{'C', DriveKind::Fixed}}; }
    } drives;
    test::PacedLine line(serverFiles, drives);
    struct Quiet final : LinkOwner {
        bool IsStopping() const override { return false; }
        void PostLinkActivity(LinkActivity /*activity*/) override {}
    } owner;
    struct WallClock final : Clock {
        LocalTime Now() override { return LocalTime(Ticks()); }
        Milliseconds Ticks() override {
            return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
        }
        void Sleep(Milliseconds duration) override { std::this_thread::sleep_for(duration); }
    } clock;
    LinkProtocol protocol(line, clock, owner);
    ASSERT_TRUE(protocol.Open("COM1", Link::kBaud));
    struct Direct final : Requests {
        explicit Direct(LinkProtocol& p) : protocol(p) {}
        bool IsStopping() const override { return false; }
        std::optional<Packet> Ask(Bytes request) override {
            Packet packet{.data = std::move(request)};
            Packet reply;
            reply.failed = !protocol.Transact(packet, reply);
            return reply;
        }
        LinkProtocol& protocol;
    } direct(protocol);

    const Bytes file = qarv::test::DataFileBuilder(Strategy::Frequency).Repeat(7, 8000).Build();
    const std::string path = R"(C:\SRC\Main Street(03).DAT)";
    serverFiles.Put(path, file);
    double floor = 0;
    const double time = bench::BestTime([&] {
        qarv::test::MemoryFileSystem store;
        store.PutFolder(R"(C:\STORE\DATA)");
        store.PutFolder(R"(C:\STORE\LGR)");
        CountedRequests counted(direct);
        RemoteSource source(counted);
        struct Silent final : TransferEvents {
            void Status(TransferStatus /*status*/) override {}
            void DataChanged(std::uint32_t /*parameter*/) override {}
            void DataSaved(std::uint32_t /*parameter*/) override {}
        } events;
        const TransferResult result =
            TransferFile({path, 17}, source, store, {R"(C:\STORE\DATA\)", R"(C:\STORE\LGR\)"}, events);
        EXPECT_EQ(result.error, kNoError);
        EXPECT_EQ(store.Contents(R"(C:\STORE\DATA\0017_03.dat)"), file);
        floor = counted.FloorSeconds(Link::kBaud);
    });
    bench::Report("a file over a link paced at 57600 baud / its floor", time / floor, 1.1);
}

}  // namespace
}  // namespace qarv::transfer
