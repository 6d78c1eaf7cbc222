// Serves a simulated device on a real port's far end, such as the pty of a Wine journey (rig::Cable), in real time
// and paced at the port's rate. The cable needs Read(within) -> Bytes, Write(bytes) and Baud().
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "simulators/wire/device.h"

namespace qarv::sim {

template <typename Cable>
class ServedLine {
public:
    ServedLine(Cable& cable, Device& device) : cable_(cable), device_(device), start_(Steady::now()) {
        device_.ConnectTo([this](ByteView bytes, WireTime at) { Schedule(bytes, at); });
        thread_ = std::thread([this] { Serve(); });
    }

    ~ServedLine() {
        stop_ = true;
        thread_.join();
        device_.ConnectTo({});
    }

    ServedLine(const ServedLine&) = delete;
    ServedLine& operator=(const ServedLine&) = delete;

private:
    using Steady = std::chrono::steady_clock;

    struct Pending {
        std::uint8_t byte = 0;
        WireTime at{};
    };

    [[nodiscard]] WireTime Now() const { return std::chrono::duration_cast<WireTime>(Steady::now() - start_); }

    void Schedule(ByteView bytes, WireTime at) {
        const std::lock_guard lock(mutex_);
        WireTime when = std::max(at, lineFree_);
        for (const std::uint8_t byte : bytes) {
            when += ByteTime(device_.SendingBaud() != 0 ? device_.SendingBaud() : baud_);
            pending_.push_back({byte, when});
        }
        lineFree_ = when;
    }

    void SendDue() {
        Bytes due;
        {
            const std::lock_guard lock(mutex_);
            const WireTime now = Now();
            while (!pending_.empty() && pending_.front().at <= now) {
                due.push_back(pending_.front().byte);
                pending_.pop_front();
            }
        }
        if (!due.empty()) cable_.Write(due);
    }

    void Serve() {
        while (!stop_) {
            const Bytes heard = cable_.Read(std::chrono::milliseconds(5));
            if (!heard.empty()) {
                {
                    const std::lock_guard lock(mutex_);
                    baud_ = cable_.Baud();
                }
                device_.Receive(heard, cable_.Baud(), Now());
            }
            SendDue();
        }
    }

    Cable& cable_;
    Device& device_;
    Steady::time_point start_;
    std::mutex mutex_;
    std::deque<Pending> pending_;
    WireTime lineFree_{};
    unsigned baud_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace qarv::sim
