#include "simulators/wire/memory_port.h"

#include <algorithm>

namespace qarv::sim {

namespace {
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kAccessDenied = 5;
}  // namespace

class MemoryLine::Port final : public SerialPort {
public:
    explicit Port(MemoryLine& line) : line_(line) {}

    ~Port() override {
        const std::lock_guard lock(line_.mutex_);
        line_.open_ = false;
        line_.incoming_.clear();
    }

    bool Configure(unsigned baud, Handshake /*handshake*/) override { return SetBaud(baud); }

    bool SetBaud(unsigned baud) override {
        if (baud == 0) return false;
        const std::lock_guard lock(line_.mutex_);
        line_.baud_ = baud;
        return true;
    }

    SerialTimeouts Timeouts() const override {
        const std::lock_guard lock(line_.mutex_);
        return line_.timeouts_;
    }

    bool SetTimeouts(const SerialTimeouts& timeouts) override {
        const std::lock_guard lock(line_.mutex_);
        line_.timeouts_ = timeouts;
        return true;
    }

    std::optional<std::size_t> Read(ByteSpan buffer) override {
        std::unique_lock lock(line_.mutex_);
        const SerialTimeouts timeouts = line_.timeouts_;
        const WireTime start = line_.Now();
        const bool bounded = timeouts.readTotal > 0ms;
        const WireTime deadline = start + timeouts.readTotal;
        const bool gapEnds = timeouts.readInterval > 0ms;
        std::size_t count = 0;
        WireTime last{};
        while (count < buffer.size()) {
            const bool waiting = !line_.incoming_.empty();
            const WireTime next = waiting ? line_.incoming_.front().at : WireTime::max();
            WireTime limit = bounded ? deadline : WireTime::max();
            if (count > 0 && gapEnds) limit = std::min(limit, last + timeouts.readInterval);
            if (next > limit) {
                // Nothing more will come in time. A read without any time-out would wait for ever; here nothing
                // can come while it waits, so it ends.
                if (limit != WireTime::max()) SleepUntil(lock, limit);
                break;
            }
            SleepUntil(lock, next);
            buffer[count++] = line_.incoming_.front().byte;
            last = next;
            line_.incoming_.pop_front();
        }
        return count;
    }

    bool Write(ByteView bytes) override {
        std::unique_lock lock(line_.mutex_);
        const WireTime now = line_.Now();
        const WireTime arrived =
            std::max(now, line_.portLineFree_) + ByteTime(line_.baud_) * static_cast<WireTime::rep>(bytes.size());
        line_.portLineFree_ = arrived;
        const unsigned baud = line_.baud_;
        lock.unlock();
        line_.device_.Receive(bytes, baud, arrived);
        return true;
    }

    void Purge() override {
        const std::lock_guard lock(line_.mutex_);
        const WireTime now = line_.Now();
        std::erase_if(line_.incoming_, [&](const Arrival& arrival) { return arrival.at <= now; });
    }

    void ClearErrors() override {}

    void SetRts(bool on) override { ChangeLine(true, on); }
    void SetDtr(bool on) override { ChangeLine(false, on); }

private:
    void SleepUntil(std::unique_lock<std::mutex>& lock, WireTime moment) {
        const WireTime now = line_.Now();
        if (moment <= now) return;
        lock.unlock();
        line_.clock_.Sleep(std::chrono::ceil<Milliseconds>(moment - now));
        lock.lock();
    }

    void ChangeLine(bool rts, bool on) {
        std::unique_lock lock(line_.mutex_);
        const WireTime now = line_.Now();
        line_.lineChanges_.push_back({rts, on, std::chrono::duration_cast<Milliseconds>(now)});
        lock.unlock();
        line_.device_.SetLines(rts, on, now);
    }

    MemoryLine& line_;
};

MemoryLine::MemoryLine(Device& device, Clock& clock) : device_(device), clock_(clock) {
    device_.ConnectTo([this](ByteView bytes, WireTime at) { Transmit(bytes, at); });
}

std::unique_ptr<SerialPort> MemoryLine::OpenPort() {
    const std::lock_guard lock(mutex_);
    if (open_) return nullptr;
    open_ = true;
    ++openings_;
    incoming_.clear();
    timeouts_ = {};
    return std::make_unique<Port>(*this);
}

bool MemoryLine::IsOpen() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

int MemoryLine::Openings() const {
    const std::lock_guard lock(mutex_);
    return openings_;
}

unsigned MemoryLine::Baud() const {
    const std::lock_guard lock(mutex_);
    return baud_;
}

std::vector<LineChange> MemoryLine::LineChanges() const {
    const std::lock_guard lock(mutex_);
    return lineChanges_;
}

WireTime MemoryLine::Now() const {
    return clock_.Ticks();
}

void MemoryLine::Transmit(ByteView bytes, WireTime at) {
    // The device sends only while it hears, and so only from within a write on this line, which holds no lock.
    const std::lock_guard lock(mutex_);
    if (!open_) return;
    const WireTime byteTime = ByteTime(device_.SendingBaud() != 0 ? device_.SendingBaud() : baud_);
    WireTime when = std::max(at, deviceLineFree_);
    for (const std::uint8_t byte : bytes) {
        when += byteTime;
        const Arrival arrival{byte, when};
        const auto later = std::upper_bound(incoming_.begin(), incoming_.end(), when,
                                            [](WireTime t, const Arrival& a) { return t < a.at; });
        incoming_.insert(later, arrival);
    }
    deviceLineFree_ = when;
}

MemoryLine& MemoryPorts::Attach(int number, Device& device) {
    const std::lock_guard lock(mutex_);
    auto& line = lines_[number];
    line = std::make_unique<MemoryLine>(device, clock_);
    return *line;
}

MemoryLine* MemoryPorts::Line(int number) {
    const std::lock_guard lock(mutex_);
    const auto found = lines_.find(number);
    return found == lines_.end() ? nullptr : found->second.get();
}

std::vector<int> MemoryPorts::Listed() const {
    std::vector<int> numbers = dead_;
    for (const auto& [number, line] : lines_) numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::unique_ptr<SerialPort> MemoryPorts::Open(int number) {
    const std::lock_guard lock(mutex_);
    const auto found = lines_.find(number);
    if (found == lines_.end()) {
        lastError_ = kFileNotFound;
        return nullptr;
    }
    auto port = found->second->OpenPort();
    if (!port) lastError_ = kAccessDenied;
    return port;
}

}  // namespace qarv::sim
