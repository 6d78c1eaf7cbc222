// A port for tests that stand in for the wire by their reads and writes alone: it takes every setting, keeps its
// time-outs, and has no lines or buffers of its own.
#pragma once

#include "common/base/serial_port.h"

namespace qarv::test {

class QuietSerialPort : public SerialPort {
public:
    bool Configure(unsigned /*baud*/, Handshake /*handshake*/) override { return true; }
    bool SetBaud(unsigned /*baud*/) override { return true; }
    SerialTimeouts Timeouts() const override { return timeouts_; }
    bool SetTimeouts(const SerialTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }
    void Purge() override {}
    void ClearErrors() override {}
    void SetRts(bool /*on*/) override {}
    void SetDtr(bool /*on*/) override {}

protected:
    [[nodiscard]] const SerialTimeouts& CurrentTimeouts() const { return timeouts_; }

private:
    SerialTimeouts timeouts_{};
};

}  // namespace qarv::test
