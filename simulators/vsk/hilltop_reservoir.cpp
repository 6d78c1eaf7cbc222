#include "simulators/vsk/hilltop_reservoir.h"

#include "simulators/wire/recordings.h"

namespace qarv::sim {

namespace {

// Where the logger keeps its settings; c is the channel, 0 to 7. Two-byte numbers stand high byte first.
constexpr std::uint16_t kChannelRate = 0x40;      // + 2c: it logs every rate × timebase; 0 logs nothing.
constexpr std::uint16_t kChannelSettings = 0x50;  // + 2c: bit 0 in use, bits 1-3 the input type.
constexpr std::uint16_t kTimebase = 0x61;         // The count, then its unit: 0 seconds, 1 minutes, 2 hours.
constexpr std::uint16_t kAlarmWindow = 0x63;      // The first and the last hour in which a windowed alarm counts.
constexpr std::uint16_t kLastLogged = 0xA2;       // + 2c: the channel's last logged value.
constexpr std::uint16_t kAreaStart = 0x190;       // + 2c: the first address of the channel's memory area,
constexpr std::uint16_t kAreaCurrent = 0x1A0;     // + 2c: where its next sample goes,
constexpr std::uint16_t kAreaEnd = 0x1B0;         // + 2c: and the area's end.
constexpr std::uint16_t kAreaBank = 0x1C0;        // + 2c: the area's memory bank, 0x80 the first.
constexpr std::uint16_t kMemorySize = 465;        // In 64 KB, or 0 for the 32 KB of a logger without banks.
constexpr std::uint16_t kDialOutFlags = 512;      // Bit 1: a regular wake-up.
constexpr std::uint16_t kAlarmFlags = 513;        // + c: bit 1 a high alarm, bit 0 a low one.
// From here: the auto-answer window's first and last hour, the day data are sent (0 every day), the wake-up's hour
// and minute, the modem options and the rings before the logger answers.
constexpr std::uint16_t kDialOutSchedule = 521;
// + 4c: the high and the low threshold, two bytes each, whose low byte is a raw sample.
constexpr std::uint16_t kAlarmThresholds = 528;
constexpr std::uint16_t kDialOutNumbers = 768;  // Three numbers of 16 characters, padded with NULs.

constexpr std::uint8_t kAnalogue = static_cast<std::uint8_t>(VskInput::Analogue);
constexpr std::size_t kSamples = 7 * 24 * 4;  // A week of 15-minute samples, one byte each.
// The channels' memory areas share the upper 32 KB; the first one's size leaves out the 32 KB below it.
constexpr std::uint16_t kDataMemory = 0x8000;
constexpr std::uint16_t kAreaSize = 0x4000;

// The address of channel c's entry in a table of entries so many bytes apart.
std::uint16_t Entry(std::uint16_t table, std::size_t c, std::size_t apart = 2) {
    return static_cast<std::uint16_t>(table + c * apart);
}

Bytes Word(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes DialOutNumbers(std::initializer_list<std::string_view> numbers) {
    Bytes bytes;
    for (const std::string_view number : numbers) {
        Bytes slot(number.begin(), number.end());
        slot.resize(16);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

// A terminal-mode reading of an 8-bit input: its upper bit and its lower seven, each as two hex digits.
std::string TerminalReading(int value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const int high = value >> 7;
    const int low = value & 0x7F;
    return {kHex[high >> 4], kHex[high & 15], kHex[low >> 4], kHex[low & 15]};
}

// The input now reads what it last logged, and then moves a little about it.
VskLiveInput MovingInput(std::uint8_t lastLogged) {
    VskLiveInput input{.reading = TerminalReading(lastLogged)};
    for (const int step : {2, -1, 3, -2}) input.laterReadings.push_back(TerminalReading(lastLogged + step));
    return input;
}

struct Channel {
    Curve curve;
    std::uint8_t highAlarm;  // Raw samples; 0 with the alarm off.
    std::uint8_t lowAlarm;
};

}  // namespace

VskLoggerConfig HilltopReservoir() {
    const DeviceTime start = MakeTime(2026, 12, 7, 0, 0, 0);
    const auto quarter = std::chrono::minutes(15);
    VskLoggerConfig config;
    config.clockAtStart = MakeTime(2026, 12, 13, 23, 55, 0);
    // Each label is marked '?', so that it pairs with the value after it. A raw step is scale / span: a fifth of a
    // metre of head, a quarter of a litre a second.
    config.notepad = {"QARV", "?SITE NAME\\Hilltop Reservoir\\?QARV ID\\42",
                      "",     "?CH 1 NAME\\Pressure\\?SCALE\\10.0 m\\?OFFSET\\0\\?SPAN\\50",
                      "",     "?CH 2 NAME\\Flow\\?SCALE\\1.00 l/s\\?OFFSET\\0\\?SPAN\\4"};

    // Pressure alarms below 20 m (raw 100) and above 40 m (raw 200); flow above 55 l/s (raw 220).
    const Channel channels[] = {{Curve::Pressure, 200, 100}, {Curve::Flow, 220, 0}};
    config.liveInputs.resize(8);
    Bytes rates(16);
    Bytes settings(16);
    for (std::size_t c = 0; c < std::size(channels); ++c) {
        const Channel& channel = channels[c];
        config.channels[c] = SteadyChannel(VskInput::Analogue, start, 15, VskUnit::Minutes,
                                           DailyCurve(channel.curve, start, quarter, kSamples));
        const std::uint8_t last = config.channels[c]->stream.back();
        rates[2 * c] = 1;                      // Every timebase.
        settings[2 * c] = 1 | kAnalogue << 1;  // In use, analogue.
        config.memory.push_back({Entry(kLastLogged, c), {0, last}});

        const auto areaStart = static_cast<std::uint16_t>(kDataMemory + c * kAreaSize);
        // The last area ends at the top of memory.
        const auto areaEnd = static_cast<std::uint16_t>(std::min<unsigned>(areaStart + kAreaSize, 0xFFFF));
        config.memory.push_back({Entry(kAreaStart, c), Word(areaStart)});
        config.memory.push_back({Entry(kAreaCurrent, c), Word(static_cast<std::uint16_t>(areaStart + kSamples))});
        config.memory.push_back({Entry(kAreaEnd, c), Word(areaEnd)});
        config.memory.push_back({Entry(kAreaBank, c), {0x80}});

        const std::uint8_t alarms = (channel.highAlarm != 0 ? 0x02 : 0) | (channel.lowAlarm != 0 ? 0x01 : 0);
        config.memory.push_back({Entry(kAlarmFlags, c, 1), {alarms}});
        config.memory.push_back({Entry(kAlarmThresholds, c, 4), {0, channel.highAlarm, 0, channel.lowAlarm}});
        config.liveInputs[c] = MovingInput(last);
    }
    config.memory.push_back({kChannelRate, rates});
    config.memory.push_back({kChannelSettings, settings});
    config.memory.push_back({kTimebase, {15, 1}});
    config.memory.push_back({kMemorySize, {0}});

    // It wakes at 06:30 every day to send its data, answers after three rings from 08:00 to 18:00, and counts
    // windowed alarms from 07:00 to 19:00.
    config.memory.push_back({kAlarmWindow, {7, 19}});
    config.memory.push_back({kDialOutFlags, {0x02}});
    config.memory.push_back({kDialOutSchedule, {8, 18, 0, 6, 30, 0, 3}});
    config.memory.push_back({kDialOutNumbers, DialOutNumbers({"01632960041", "01632960042", ""})});
    return config;
}

}  // namespace qarv::sim
