// Serves a simulated handheld on a real port's far end, such as the pty of a Wine journey (rig::Cable). The handheld
// speaks first: serve it once the program has opened its port. The cable needs Read(within) -> Bytes and
// Write(bytes).
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "simulators/handheld/handheld_simulator.h"

namespace qarv::sim {

template <typename Cable>
class ServedHandheld {
public:
    ServedHandheld(Cable& cable, HandheldSimulator& handheld) : cable_(cable), end_(handheld.Connect()) {
        SetTimeoutsBeforeUse(*end_, {});  // Its reads then never wait.
        thread_ = std::thread([this] { Serve(); });
    }

    ~ServedHandheld() {
        stop_ = true;
        thread_.join();
    }

    ServedHandheld(const ServedHandheld&) = delete;
    ServedHandheld& operator=(const ServedHandheld&) = delete;

private:
    // The simulator's end of its line is in memory, and takes every byte that it is given.
    void PassOn(ByteView bytes) { std::ignore = end_->Write(bytes); }

    void Serve() {
        Bytes buffer(256);
        while (!stop_) {
            const Bytes heard = cable_.Read(std::chrono::milliseconds(5));
            if (!heard.empty()) PassOn(heard);
            const auto count = end_->Read(buffer).value_or(0);
            if (count > 0) cable_.Write(ByteView(buffer).first(count));
        }
    }

    Cable& cable_;
    std::unique_ptr<SerialPort> end_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace qarv::sim
