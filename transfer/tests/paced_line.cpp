#include "transfer/tests/paced_line.h"

#include <thread>

namespace qarv::transfer::test {

class PacedLine::Port final : public SerialPort {
public:
    explicit Port(PacedLine& line) : line_(line) {}

    bool Configure(unsigned baud, Handshake /*handshake*/) override { return SetBaud(baud); }
    bool SetBaud(unsigned baud) override {
        const std::lock_guard lock(line_.mutex_);
        line_.byteTime_ = std::chrono::nanoseconds(10'000'000'000LL / baud);  // Ten bits a byte.
        return true;
    }
    SerialTimeouts Timeouts() const override { return timeouts_; }
    bool SetTimeouts(const SerialTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }

    std::optional<std::size_t> Read(ByteSpan buffer) override {
        using std::chrono::steady_clock;
        const Instant start = steady_clock::now();
        std::size_t count = 0;
        Instant last{};
        while (count < buffer.size()) {
            std::unique_lock lock(line_.mutex_);
            Instant limit = start + timeouts_.readTotal;
            if (count > 0 && timeouts_.readInterval > Milliseconds(0))
                limit = std::min(limit, last + timeouts_.readInterval);
            if (line_.toClient_.empty() || line_.toClient_.front().at > limit) {
                lock.unlock();
                std::this_thread::sleep_until(
                    std::min(limit, line_.toClient_.empty() ? limit : line_.toClient_.front().at));
                if (steady_clock::now() >= limit) break;
                continue;
            }
            const Arrival next = line_.toClient_.front();
            if (next.at > steady_clock::now()) {
                lock.unlock();
                std::this_thread::sleep_until(next.at);
                continue;
            }
            line_.toClient_.pop_front();
            buffer[count++] = next.byte;
            last = next.at;
        }
        return count;
    }

    bool Write(ByteView bytes) override {
        Instant arrived;
        {
            const std::lock_guard lock(line_.mutex_);
            arrived = std::max(std::chrono::steady_clock::now(), line_.lineFree_) +
                      line_.byteTime_ * static_cast<long>(bytes.size());
            line_.lineFree_ = arrived;
        }
        line_.Hear(bytes, arrived);
        return true;
    }

    void Purge() override {}
    void ClearErrors() override {}
    void SetRts(bool /*on*/) override {}
    void SetDtr(bool /*on*/) override {}

private:
    PacedLine& line_;
    SerialTimeouts timeouts_{};
};

std::unique_ptr<SerialPort> PacedLine::Open(int /*number*/) {
    return std::make_unique<Port>(*this);
}

void PacedLine::Hear(ByteView bytes, Instant arrived) {
    const std::lock_guard lock(mutex_);
    ring_.Append(bytes);
    for (;;) {
        Packet request;
        const ParseResult result = ring_.Parse(request);
        if (result == ParseResult::NoFrame) {
            ring_.Drop(1);
            continue;
        }
        if (result != ParseResult::Frame) return;
        const auto now = std::chrono::duration_cast<Milliseconds>(arrived.time_since_epoch());
        const ServerConversation::Outcome outcome = conversation_.Handle(request, now);
        if (!outcome.reply) continue;
        Instant at = arrived + kServerPause;
        for (const std::uint8_t byte : EncodeFrame(outcome.reply->sequence, outcome.reply->data)) {
            at += byteTime_;
            toClient_.push_back({byte, at});
        }
    }
}

}  // namespace qarv::transfer::test
