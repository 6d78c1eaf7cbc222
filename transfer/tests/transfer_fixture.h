// What the transfer's tests share: a server on an in-memory cable, a client's requests over it, and a recorder of
// what a transfer tells.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "simulators/wire/memory_port.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"
#include "transfer/core/file_transfer.h"
#include "transfer/core/link_protocol.h"
#include "transfer/core/server.h"

namespace qarv::transfer::test {

class FixedDrives final : public Drives {
public:
    explicit FixedDrives(std::vector<Drive> drives = {{'C', DriveKind::Fixed}}) : drives_(std::move(drives)) {}
    std::vector<Drive> List() const override { return drives_; }

private:
    std::vector<Drive> drives_;
};

// The far end of the cable: the server's conversation, fed by a receive ring as the link worker feeds it.
class PeerServer final : public sim::Device {
public:
    PeerServer(FileSystem& files, const Drives& drives) : conversation_(files, drives, "C:\\QARV\\DATA\\") {}

    [[nodiscard]] bool InSession() const { return conversation_.InSession(); }
    [[nodiscard]] int FramesHeard() const { return framesHeard_; }
    [[nodiscard]] int DefaultFolderQuestions() const { return defaultFolderQuestions_; }

protected:
    void Hear(ByteView bytes, unsigned baud, sim::WireTime at) override;

private:
    ReceiveRing ring_;
    ServerConversation conversation_;
    std::atomic<int> framesHeard_ = 0;
    std::atomic<int> defaultFolderQuestions_ = 0;
};

class QuietOwner final : public LinkOwner {
public:
    bool IsStopping() const override { return false; }
    void PostLinkActivity(LinkActivity /*activity*/) override {}
};

// A client's requests carried one by one over the protocol, without a worker thread.
class DirectRequests final : public Requests {
public:
    explicit DirectRequests(LinkProtocol& protocol) : protocol_(protocol) {}
    bool IsStopping() const override { return false; }
    std::optional<Packet> Ask(Bytes request) override;

private:
    LinkProtocol& protocol_;
};

// The time on the wall, for tests in which threads wait for each other: on a clock that does not wait, a worker that
// listens would let a peer's session time out between two requests.
class WallClock final : public Clock {
public:
    LocalTime Now() override { return LocalTime(Ticks()); }
    Milliseconds Ticks() override {
        return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    }
    void Sleep(Milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

// A client on COM1 joined by cable to a server whose disk is `serverFiles`.
struct Cable {
    explicit Cable(bool inRealTime = false);

    qarv::test::FakeClock fakeClock;
    WallClock wallClock;
    Clock& clock;
    qarv::test::MemoryFileSystem serverFiles;
    FixedDrives drives;
    PeerServer server{serverFiles, drives};
    sim::MemoryPorts ports{clock};
    QuietOwner owner;
    LinkProtocol protocol{ports, clock, owner};
    DirectRequests requests{protocol};
};

struct RecordedEvents final : TransferEvents {
    void Status(TransferStatus status) override { statuses.push_back(status); }
    void DataChanged(std::uint32_t parameter) override { broadcasts.emplace_back(100, parameter); }
    void DataSaved(std::uint32_t parameter) override { broadcasts.emplace_back(809, parameter); }

    std::vector<TransferStatus> statuses;
    std::vector<std::pair<int, std::uint32_t>> broadcasts;
};

}  // namespace qarv::transfer::test
