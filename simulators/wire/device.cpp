#include "simulators/wire/device.h"

namespace qarv::sim {

void Device::Receive(ByteView bytes, unsigned baud, WireTime at) {
    const std::lock_guard lock(mutex_);
    received_.emplace_back(bytes.begin(), bytes.end());
    Hear(bytes, baud, at);
}

void Device::Spoil(int reply, FaultPlan plan, bool onwards) {
    const std::lock_guard lock(mutex_);
    if (onwards) {
        faultsOnwards_ = {reply, plan};
    } else {
        faults_[reply] = plan;
    }
}

std::vector<Bytes> Device::Received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

int Device::RepliesSent() const {
    const std::lock_guard lock(mutex_);
    return replies_;
}

std::optional<FaultPlan> Device::FaultFor(int reply) const {
    if (const auto found = faults_.find(reply); found != faults_.end()) return found->second;
    if (faultsOnwards_ && reply >= faultsOnwards_->first) return faultsOnwards_->second;
    return std::nullopt;
}

void Device::Reply(ByteView bytes, WireTime at, Milliseconds after) {
    const std::lock_guard lock(mutex_);
    const int number = ++replies_;
    if (!transmit_) return;
    WireTime start = at + after;
    const std::optional<FaultPlan> plan = FaultFor(number);
    if (!plan) {
        transmit_(bytes, start);
        return;
    }
    switch (plan->fault) {
        case Fault::Drop: return;
        case Fault::Corrupt: {
            Bytes spoilt = ToBytes(bytes);
            if (!spoilt.empty()) spoilt[spoilt.size() / 2] ^= 0x5A;
            transmit_(spoilt, start);
            return;
        }
        case Fault::Delay: transmit_(bytes, start + plan->amount); return;
        case Fault::Split: {
            const std::size_t half = bytes.size() / 2;
            transmit_(bytes.first(half), start);
            transmit_(bytes.subspan(half), start + plan->amount);
            return;
        }
        case Fault::Garbage: {
            const Bytes noise{0x13, 0x37, 0xC0, 0xDE, 0x00, 0xFF, 0x21, 0x0D};
            transmit_(noise, start);
            return;
        }
    }
}

}  // namespace qarv::sim
