// A VSK logger, as it behaves on its cable: asleep, in terminal mode or in framed mode, with 64 KB of memory, a
// notepad, a clock and up to eight recording channels whose streams it sends in 128-byte blocks.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulators/gsm/ombrel_gsm.h"
#include "simulators/vsk/vsk_live_inputs.h"
#include "simulators/wire/calendar.h"
#include "simulators/wire/device.h"

namespace qarv::sim {

enum class VskInput : std::uint8_t { Event, State, Count, Frequency, Analogue, ShaftEncoder, Statistics, HiResEvent };
enum class VskUnit : std::uint8_t { Seconds, Minutes, Hours };

// One channel's recording: how it logs and its stream as the logger keeps it after the settings.
struct VskChannel {
    VskInput input = VskInput::Analogue;
    bool threshold = false;
    DeviceTime start{};
    std::uint8_t count = 15;  // The interval is count units, times the multiplier.
    VskUnit unit = VskUnit::Minutes;
    std::uint8_t multiplier = 1;
    Bytes stream;
    // For a channel of one-byte values at a steady interval: asked for fewer days, the logger starts later.
    bool steadyBytes = false;

    [[nodiscard]] std::chrono::seconds Interval() const;
};

// A channel of one-byte values, one each interval from the start.
[[nodiscard]] VskChannel SteadyChannel(VskInput input, DeviceTime start, std::uint8_t count, VskUnit unit,
                                       const std::vector<std::uint8_t>& values);

struct VskLoggerConfig {
    std::string idText = "U123";  // Type letter and three digits.
    std::uint8_t address = 0x2A;
    std::vector<std::string> notepad;  // Lines without their CR; fields are separated by '\'.
    std::array<std::optional<VskChannel>, 8> channels;
    DeviceTime clockAtStart{};  // The logger's clock when the line's time is 0.
    bool logging = true;
    std::uint16_t notepadPointer = 0x2000;
    std::uint8_t notepadBank = 0;  // 1 to 127: the notepad lies in that bank.
    std::uint8_t leadByte = '\r';  // Before each terminal-mode answer.
    unsigned defaultBaud = 1200;   // The rate after "Q", and after an idle time-out.
    std::chrono::seconds idleTimeout{30};
    // Bytes of the main bank set before anything else, from their address on.
    std::vector<std::pair<std::uint16_t, Bytes>> memory;
    std::shared_ptr<OmbrelGsm> gsm;                       // A GSM logger's modem and its talk with it.
    std::vector<std::optional<VskLiveInput>> liveInputs;  // By channel, for the terminal-mode readings.
    // A memory read from this address is answered with one byte fewer than asked for.
    std::optional<std::uint16_t> shortReadAt;
};

class VskLogger final : public Device {
public:
    enum class Mode { Asleep, Terminal, Framed };

    explicit VskLogger(VskLoggerConfig config);

    [[nodiscard]] Mode CurrentMode() const { return mode_; }
    [[nodiscard]] unsigned SendingBaud() const override { return config_.gsm ? config_.gsm->SendingBaud() : 0; }
    [[nodiscard]] unsigned Baud() const { return baud_; }
    [[nodiscard]] bool Logging() const { return (Memory(kStatus) & 1) != 0; }
    [[nodiscard]] std::uint8_t Memory(std::uint16_t address, std::uint8_t bank = kMainBank) const;
    [[nodiscard]] std::vector<std::string> Notepad() const;
    // The lines that a Dialog device on its bus was sent, by their index.
    [[nodiscard]] std::map<int, std::string> DeviceNotepad(std::uint8_t device) const;

    // Off its cable for so long, the logger has gone on logging: its clock is that much later than when it was last
    // heard, each channel numbered in the map has recorded those one-byte values more, and it has gone to sleep. The
    // next line that serves it starts its time afresh.
    void LogWhileAway(std::chrono::seconds away, const std::map<int, std::vector<std::uint8_t>>& values);

    // Each framed command that it took, with its data, without length, address and sum.
    [[nodiscard]] const std::vector<Bytes>& Commands() const { return commands_; }
    // The sequence bytes of its 'B' commands.
    [[nodiscard]] std::vector<std::uint8_t> BlockSequences() const;

    static constexpr std::uint8_t kMainBank = 0x80;
    static constexpr std::uint16_t kStatus = 0x60;
    static constexpr std::uint16_t kDays = 0x65;
    static constexpr std::uint16_t kAddress = 0x6A;
    static constexpr std::uint16_t kNotepadPointer = 446;
    static constexpr std::uint16_t kNotepadBank = 462;
    static constexpr std::uint16_t kClock = 0x4000;
    static constexpr std::uint16_t kMemorySizeByte = 465;

private:
    void Hear(ByteView bytes, unsigned baud, WireTime at) override;
    void HearTerminal(std::uint8_t byte, WireTime at);
    void RunTerminalLine(WireTime at);
    void HearFramed(std::uint8_t byte, WireTime at);
    void RunFrame(ByteView command, WireTime at);
    void SendFrame(ByteView data, WireTime at);
    void SendText(std::string_view text, WireTime at);

    [[nodiscard]] DeviceTime ClockAt(WireTime at) const;
    [[nodiscard]] Bytes& Bank(std::uint8_t bank);
    [[nodiscard]] const Bytes& Bank(std::uint8_t bank) const;
    [[nodiscard]] Bytes ReadMemory(std::uint16_t address, std::size_t count, WireTime at) const;
    void WriteMemory(std::uint16_t address, ByteView data);
    void StoreNotepad(const std::vector<std::string>& lines);
    [[nodiscard]] std::vector<std::string> NotepadLines() const;
    void WriteNotepadLine(std::size_t line, ByteView text);
    [[nodiscard]] Bytes ChannelStream(int channel, WireTime at) const;
    Bytes Block(std::uint8_t sequence, std::uint8_t channel, WireTime at);
    void StartLogging(WireTime at);

    VskLoggerConfig config_;
    Mode mode_ = Mode::Asleep;
    unsigned baud_;
    WireTime lastHeard_{};
    std::string line_;
    Bytes frame_;
    std::vector<Bytes> banks_;
    std::uint8_t selectedBank_ = kMainBank;
    std::vector<Bytes> commands_;
    std::uint8_t heardAddress_ = 0;
    std::map<std::uint8_t, std::map<int, std::string>> deviceLines_;
    std::map<std::string, std::size_t> inputRequests_;  // By request line, how many were heard.

    // The block transfer of one channel.
    Bytes sending_;
    std::size_t blockOffset_ = 0;
    std::optional<std::uint8_t> lastSequence_;
};

}  // namespace qarv::sim
