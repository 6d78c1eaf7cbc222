#include "comms/handheld/wire_reader.h"

namespace qarv::comms {
namespace {

constexpr char kCr = '\r';
constexpr Milliseconds kLook = 1000ms;

// Restores the port's time-outs however the read ends.
class TimeoutsKept {
public:
    explicit TimeoutsKept(SerialPort& port) : port_(port), saved_(port.Timeouts()) {}
    TimeoutsKept(const TimeoutsKept&) = delete;
    TimeoutsKept& operator=(const TimeoutsKept&) = delete;
    ~TimeoutsKept() { SetTimeoutsBeforeUse(port_, saved_); }

    void Set(Milliseconds total) { SetTimeoutsBeforeUse(port_, {.readTotal = total}); }

private:
    SerialPort& port_;
    SerialTimeouts saved_;
};

}  // namespace

std::optional<std::uint8_t> WireReader::ReadByte() {
    std::uint8_t byte = 0;
    const auto count = port_.Read(ByteSpan(&byte, 1));
    if (count == 1) return byte;
    port_.ClearErrors();
    return std::nullopt;
}

std::optional<std::string> WireReader::ReadRest(std::string line, char terminator) {
    for (int empty = 0; empty < 2;) {
        if (Cancelled()) return std::nullopt;
        const auto byte = ReadByte();
        if (!byte) {
            ++empty;
            continue;
        }
        empty = 0;
        if (static_cast<char>(*byte) == terminator) return line;
        if (line.size() < kLongestHandheldLine) line.push_back(static_cast<char>(*byte));
    }
    return Cancelled() ? std::nullopt : std::optional(line);
}

std::optional<std::string> WireReader::PortReadLine() {
    TimeoutsKept timeouts(port_);
    timeouts.Set(kLook);
    std::optional<std::uint8_t> first;
    while (!first) {
        if (Cancelled()) return std::nullopt;
        first = ReadByte();
    }
    if (static_cast<char>(*first) == kCr) return std::string();
    return ReadRest(std::string(1, static_cast<char>(*first)), kCr);
}

std::optional<std::string> WireReader::PortReadUntil(char terminator, Seconds wait) {
    TimeoutsKept timeouts(port_);
    timeouts.Set(wait);
    std::optional<std::uint8_t> first;
    for (int empty = 0; !first && empty < 2; ++empty) {
        if (Cancelled()) return std::nullopt;
        first = ReadByte();
    }
    if (!first) return std::nullopt;
    if (static_cast<char>(*first) == terminator) return std::string();
    return ReadRest(std::string(1, static_cast<char>(*first)), terminator);
}

std::optional<Bytes> WireReader::PortReadExact(std::size_t count, Seconds wait) {
    TimeoutsKept timeouts(port_);
    timeouts.Set(wait);
    Bytes bytes(count);
    std::size_t have = 0;
    for (int pass = 0; pass < 2 && have < count && !Cancelled(); ++pass) {
        const Milliseconds deadline = clock_.Ticks() + wait;
        while (have < count) {
            const auto got = port_.Read(ByteSpan(bytes).subspan(have));
            if (!got || *got == 0) {
                port_.ClearErrors();
                break;
            }
            have += *got;
            if (have < count && clock_.Ticks() >= deadline) break;
        }
    }
    if (have < count) return std::nullopt;
    return bytes;
}

}  // namespace qarv::comms
