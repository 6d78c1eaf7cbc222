#include "simulators/handheld/handheld_simulator.h"

#include <algorithm>

namespace qarv::sim {
namespace {

constexpr std::uint8_t kXon = 0x11;
constexpr char kCr = '\r';
constexpr char kTab = '\t';
constexpr std::size_t kBlock = 128;

Bytes Line(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(kCr);
    return bytes;
}

}  // namespace

class HandheldSimulator::CableEnd final : public SerialPort {
public:
    explicit CableEnd(HandheldSimulator& handheld) : handheld_(handheld) {}

    bool Configure(unsigned, Handshake) override { return true; }
    bool SetBaud(unsigned) override { return true; }
    SerialTimeouts Timeouts() const override { return timeouts_; }
    bool SetTimeouts(const SerialTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }

    std::optional<std::size_t> Read(ByteSpan buffer) override {
        const std::size_t count = handheld_.TakeOutput(buffer);
        if (count < buffer.size()) handheld_.clock_.Sleep(count == 0 ? timeouts_.readTotal : timeouts_.readInterval);
        return count;
    }

    bool Write(ByteView bytes) override {
        for (const std::uint8_t byte : bytes) handheld_.OnByte(byte);
        return true;
    }

    void Purge() override {}
    void ClearErrors() override {}
    void SetRts(bool) override {}
    void SetDtr(bool) override {}

private:
    HandheldSimulator& handheld_;
    SerialTimeouts timeouts_;
};

void HandheldSimulator::Add(HandheldChannel channel) {
    const std::scoped_lock lock(mutex_);
    channels_.push_back(std::move(channel));
}

std::unique_ptr<SerialPort> HandheldSimulator::Connect() {
    {
        const std::scoped_lock lock(mutex_);
        if (!started_) {
            started_ = true;
            StartChannel();
        }
    }
    return std::make_unique<CableEnd>(*this);
}

int HandheldSimulator::XonsReceived() const {
    const std::scoped_lock lock(mutex_);
    return xons_;
}

std::size_t HandheldSimulator::ChannelsSent() const {
    const std::scoped_lock lock(mutex_);
    return sent_;
}

// The first channel follows a greeting and waits for an XON; each later one starts with its name and first notepad
// line at once.
void HandheldSimulator::StartChannel() {
    pieces_.clear();
    next_ = 0;
    if (channels_.empty()) return;
    const HandheldChannel channel = std::move(channels_.front());
    channels_.pop_front();

    pieces_.push_back(Line(channel.name));
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string line = i < channel.notepad.size() ? channel.notepad[i] : "";
        pieces_.push_back(Line(line.empty() ? std::string(1, kTab) : line));
    }
    const auto length = static_cast<std::uint16_t>(channel.data.size());
    pieces_.push_back({static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
    for (std::size_t at = 0; at < channel.data.size(); at += kBlock) {
        const auto end = channel.data.begin() + static_cast<std::ptrdiff_t>(std::min(at + kBlock, channel.data.size()));
        pieces_.emplace_back(channel.data.begin() + static_cast<std::ptrdiff_t>(at), end);
    }

    if (!greeted_) {
        greeted_ = true;
        SendBytes(Line(greeting_));
        return;
    }
    SendBytes(pieces_[next_++]);
    SendBytes(pieces_[next_++]);
}

void HandheldSimulator::OnByte(std::uint8_t byte) {
    const std::scoped_lock lock(mutex_);
    if (byte != kXon) return;
    ++xons_;
    if (pieces_.empty()) return;
    if (next_ < pieces_.size()) {
        SendBytes(pieces_[next_++]);
        return;
    }
    // The XON after the last block closes the channel.
    ++sent_;
    StartChannel();
}

void HandheldSimulator::SendBytes(ByteView bytes) {
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

std::size_t HandheldSimulator::TakeOutput(ByteSpan buffer) {
    const std::scoped_lock lock(mutex_);
    std::size_t count = std::min(buffer.size(), output_.size());
    if (piece_ > 0) count = std::min(count, piece_);
    std::copy_n(output_.begin(), count, buffer.begin());
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

}  // namespace qarv::sim
