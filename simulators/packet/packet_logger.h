// A logger of the packet protocol, as it behaves on its cable: it answers framed reads and writes of its tables, one
// table selected at a time, and stays silent to frames that are damaged or meant for another logger.
#pragma once

#include <map>
#include <string>

#include "simulators/wire/calendar.h"
#include "simulators/wire/device.h"

namespace qarv::sim {

// A table as the logger keeps it: number, length (big-endian), type, then its data from address 4.
struct PacketTable {
    std::uint8_t number = 0;
    std::uint8_t type = 0;
    Bytes data;                // From address 4 on.
    std::uint16_t length = 0;  // The memory it has, from address 0; 0 for as far as its data go.
};

// Baud codes of the master table.
enum class PacketBaud : std::uint8_t { B1200 = 3, B9600 = 6, B19200 = 7 };

// What a logger's master table holds about the logger itself. Its clock is the logger's own, read at 59.
struct PacketMaster {
    std::uint16_t id = 42;
    std::string_view maker;  // Up to five characters; the first three name the logger on the wire.
    std::uint8_t major = 1;
    std::uint8_t minor = 0;
    std::uint8_t analogueInputs = 0;
    std::uint8_t analogueOutputs = 0;
    std::uint8_t digitalInputs = 0;
    std::uint8_t digitalOutputs = 0;
    PacketBaud baud = PacketBaud::B1200;         // The rate it talks at now,
    PacketBaud defaultBaud = PacketBaud::B1200;  // and the one it starts at.
    std::uint8_t powerAlarmMask = 0;             // Bit 0 battery low, 1 external power low, 4 backup power low.
    std::uint8_t powerDialMask = 0;              // The alarms it dials out for.
    bool logging = true;
    std::array<std::string_view, 3> dialOut{};  // Up to 12 characters each.
    std::uint32_t memoryBytes = 0;
};

// The master table: ID at 4, maker at 6, version at 11, inputs and outputs at 13, baud codes at 17, power alarms at 19,
// control at 22, dial-out numbers at 23, clock at 59, memory size at 68.
[[nodiscard]] PacketTable MasterTable(const PacketMaster& master);
// One with the rest of its settings as a new logger has them: no inputs, 1200 baud, logging.
[[nodiscard]] PacketTable MasterTable(std::uint16_t id, std::string_view maker, std::uint8_t major, std::uint8_t minor);

// A table of samples at a steady interval (in tenths of a second), oldest first as given, each of recordSize bytes;
// the logger keeps them newest first, each reversed, behind an optional filler and before a time stamp one interval
// before the oldest. Its current value is its newest sample.
struct PacketSeries {
    std::uint8_t number = 1;
    std::uint8_t type = 2;
    std::uint16_t interval = 150;
    std::array<std::uint8_t, 3> range{0x40, 0x00, 0x01};  // The logger's float: 1.5.
    std::uint8_t unit = 0;
    DeviceTime oldest{};
    std::size_t recordSize = 2;
    std::vector<Bytes> samples;
    bool filler = false;
    std::uint8_t lowAlarm = 0;  // Raw levels: a 254th of the range.
    std::uint8_t highAlarm = 0;
    std::uint8_t alarmMask = 0;  // Bit 0 high, bit 1 low, 2 and 3 normal again after them.
    std::uint8_t dialMask = 0;
    std::size_t capacity = 0;  // In records; 0 for just the samples it holds.
};
[[nodiscard]] PacketTable SeriesTable(const PacketSeries& series);

struct PacketLoggerConfig {
    std::uint16_t id = 42;
    std::vector<PacketTable> tables;
    DeviceTime clockAtStart{};
    unsigned baud = 1200;
    bool ignoresIdChange = false;  // It acknowledges an ID change and keeps its ID.
};

class PacketLogger final : public Device {
public:
    explicit PacketLogger(PacketLoggerConfig config);

    [[nodiscard]] std::uint16_t Id() const { return id_; }
    [[nodiscard]] unsigned Baud() const { return baud_; }
    [[nodiscard]] bool Logging() const { return logging_; }
    [[nodiscard]] const PacketTable* Table(std::uint8_t number) const;

    // Each frame that it took: the code, the address and the data.
    struct Request {
        std::uint8_t code = 0;
        std::uint16_t address = 0;
        Bytes data;  // Of a write; of a read, its count alone.
    };
    [[nodiscard]] const std::vector<Request>& Requests() const { return requests_; }

    static constexpr std::uint8_t kAbsentStatus = 1;

    // Reads of that table from address `from` up to (not including) `to` are answered with a status frame.
    void RefuseReads(std::uint8_t table, std::uint16_t from, std::uint16_t to) { refused_ = {table, from, to}; }

private:
    void Hear(ByteView bytes, unsigned baud, WireTime at) override;
    void Take(ByteView frame, WireTime at);
    void SendReply(std::uint8_t code, std::uint16_t address, ByteView data, WireTime at);
    [[nodiscard]] Bytes TableImage(const PacketTable& table) const;
    [[nodiscard]] DeviceTime Now(WireTime at) const;
    void SetClock(ByteView clock, WireTime at);
    void Write(PacketTable& table, std::uint16_t address, ByteView data);
    void Control(std::uint8_t value);

    std::map<std::uint8_t, PacketTable> tables_;
    std::uint16_t id_;
    std::optional<std::uint16_t> pendingId_;
    std::uint8_t selected_ = 0;
    bool selectedAbsent_ = false;
    unsigned baud_;
    bool ignoresIdChange_;
    bool logging_ = true;
    DeviceTime clockAtStart_;
    WireTime clockSetAt_{};  // When the clock last read clockAtStart_.
    Bytes frame_;
    WireTime lastHeard_{};
    std::vector<Request> requests_;
    struct Refusal {
        std::uint8_t table = 0;
        std::uint16_t from = 0;
        std::uint16_t to = 0;
    } refused_;
};

// CRC-16/KERMIT, as the logger's firmware computes it.
[[nodiscard]] std::uint16_t PacketCrc(ByteView bytes);

}  // namespace qarv::sim
