#include "simulators/packet/ashby_road_valve.h"

#include "simulators/wire/recordings.h"

namespace qarv::sim {

namespace {

constexpr std::uint16_t kId = 318;
constexpr std::uint16_t kQuarterHour = 9000;  // In tenths of a second.
constexpr std::size_t kSamples = 7 * 24 * 4;  // A week of 15-minute samples, one byte each.
constexpr std::size_t kCapacity = 16384;      // Each table's room, in samples: 16 KB.

// Strategy 2 keeps one byte a sample; unit 26 is metres of head.
constexpr std::uint8_t kEightBit = 2;
constexpr std::uint8_t kScratchPad = 33;  // A free text for the user, padded with NULs.
constexpr std::size_t kScratchPadSize = 60;
constexpr std::uint8_t kMetres = 26;

// The logger's float: a mantissa of 0.78125 (0x4800) doubled 7 times is 100, 6 times 50.
constexpr std::array<std::uint8_t, 3> kHundred{0x48, 0x00, 0x07};
constexpr std::array<std::uint8_t, 3> kFifty{0x48, 0x00, 0x06};

// Alarm bits of a data table.
constexpr std::uint8_t kHigh = 0x01;
constexpr std::uint8_t kLow = 0x02;
// Of the master table: the battery running low.
constexpr std::uint8_t kBatteryLow = 0x01;

PacketSeries Pressure(std::uint8_t number, std::array<std::uint8_t, 3> range, const std::vector<std::uint8_t>& raw) {
    PacketSeries series;
    series.number = number;
    series.type = kEightBit;
    series.interval = kQuarterHour;
    series.range = range;
    series.unit = kMetres;
    series.oldest = MakeTime(2026, 12, 7, 0, 0, 0);
    series.recordSize = 1;
    series.capacity = kCapacity;
    for (const std::uint8_t value : raw) series.samples.push_back(Bytes{value});
    return series;
}

}  // namespace

PacketLoggerConfig AshbyRoadValve() {
    const DeviceTime start = MakeTime(2026, 12, 7, 0, 0, 0);
    const std::vector<std::uint8_t> inlet = DailyCurve(Curve::Pressure, start, std::chrono::minutes(15), kSamples);
    // The valve holds its outlet near 32 m (raw 163 of 50 m): a sixth of the inlet's swing comes through.
    std::vector<std::uint8_t> outlet;
    for (const std::uint8_t value : inlet) outlet.push_back(static_cast<std::uint8_t>(163 + (value - 127) / 6));

    // Before the valve it alarms below 30 m (raw 76 of 100 m); after it, above 40 m and below 20 m (raw 203 and 101 of
    // 50 m), and dials out for those two.
    PacketSeries before = Pressure(1, kHundred, inlet);
    before.lowAlarm = 76;
    before.alarmMask = kLow;
    PacketSeries after = Pressure(2, kFifty, outlet);
    after.lowAlarm = 101;
    after.highAlarm = 203;
    after.alarmMask = kHigh | kLow;
    after.dialMask = kHigh | kLow;

    const PacketMaster master{.id = kId,
                              .maker = "QARV",
                              .major = 4,
                              .minor = 82,
                              .analogueInputs = 2,
                              .powerAlarmMask = kBatteryLow,
                              .powerDialMask = kBatteryLow,
                              .dialOut = {"01632960051", "01632960052", ""},
                              .memoryBytes = 128 * 1024};
    const std::string_view note = "PRV below Hilltop Reservoir. Outlet set to 32 m.";
    Bytes text(note.begin(), note.end());
    text.resize(kScratchPadSize);
    return {.id = kId,
            .tables = {MasterTable(master), SeriesTable(before), SeriesTable(after), {3, kScratchPad, text}},
            .clockAtStart = MakeTime(2026, 12, 13, 23, 55, 0)};
}

}  // namespace qarv::sim
