// A session on simulated ports over a clock that does not wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "comms/link/link.h"
#include "simulators/wire/memory_port.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms::test {

class RecordedEvents final : public SessionEvents {
public:
    void ToProgressWindow(std::uint32_t code, std::int64_t detail) override {
        if (onProgress) onProgress(code);
        const std::lock_guard lock(mutex_);
        progress_.emplace_back(code, detail);
    }
    void ToDialog(std::uint32_t code, std::int64_t detail) override {
        const std::lock_guard lock(mutex_);
        dialog_.emplace_back(code, detail);
    }
    void TrafficChanged() override { ++traffic_; }

    [[nodiscard]] std::vector<std::pair<std::uint32_t, std::int64_t>> Progress() const {
        const std::lock_guard lock(mutex_);
        return progress_;
    }
    [[nodiscard]] int Traffic() const { return traffic_; }

    // Called as each notice is posted, on the thread that posts it: what the progress window would then read.
    std::function<void(std::uint32_t code)> onProgress;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint32_t, std::int64_t>> progress_;
    std::vector<std::pair<std::uint32_t, std::int64_t>> dialog_;
    std::atomic<int> traffic_ = 0;
};

// The start of the simulated devices' clocks and of the PC's.
inline const DateTime kPcStart{2026, 12, 14, 10, 30, 0};

class LinkFixture : public ::testing::Test {
protected:
    // Opens COM<number> at that rate, as a job does.
    void Open(int number, unsigned baud = 1200) {
        InitPortState(state, number, baud);
        ASSERT_TRUE(link.SetupComPort(ports));
    }

    [[nodiscard]] Milliseconds Elapsed(Milliseconds since) { return clock.Ticks() - since; }

    qarv::test::FakeClock clock{kPcStart};
    qarv::test::MemoryFileSystem files;
    DebugLog log{files, clock, R"(C:\QARVDbg.txt)"};
    RecordedEvents events;
    sim::MemoryPorts ports{clock};  // Outlives the port that the session holds.
    CommsState state;
    Link link{state, clock, log, events};
};

}  // namespace qarv::comms::test
