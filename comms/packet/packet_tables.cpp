#include "comms/packet/packet_tables.h"

#include <fmt/format.h>

namespace qarv::comms {

namespace {
constexpr std::size_t kHeaderBytes = 4;
}  // namespace

PacketTableHeader HeaderOf(const LoggerTable& table) {
    return {table.number, table.statedLength, table.kind};
}

std::uint16_t TableReadSize(const PacketTableHeader& header) {
    switch (header.type) {
        case 0: return 71;
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 10: return 32;
        case 17: return 256;
        case 25: return 103;
        case 33:
        case 49:
        case 66:
        case 67: return header.length;
        case 65: return 38;
        default: return 5;
    }
}

std::uint16_t TableImageSize(const PacketTableHeader& header) {
    switch (header.type) {
        case 0: return 87;
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 10: return 64;
        case 17: return 256;
        case 25: return 416;
        case 33:
        case 49:
        case 66:
        case 67: return header.length;
        case 65: return static_cast<std::uint16_t>(std::min(header.length + 78, 0xFFFF));
        default: return 5;
    }
}

LoggerTable MakePacketTable(const PacketTableHeader& header) {
    const std::size_t size = TableImageSize(header);
    return {.number = header.number,
            .statedLength = header.length,
            .kind = header.type,
            .data = Bytes(size > kHeaderBytes ? size - kHeaderBytes : 0)};
}

std::optional<std::uint8_t> TableByte(const LoggerTable& table, std::size_t address) {
    switch (address) {
        case 0: return table.number;
        case 1: return HighByte(table.statedLength);
        case 2: return LowByte(table.statedLength);
        case 3: return table.kind;
        default:
            if (address - kHeaderBytes >= table.data.size()) return std::nullopt;
            return table.data[address - kHeaderBytes];
    }
}

std::uint16_t TableWord(const LoggerTable& table, std::size_t address) {
    const auto high = TableByte(table, address);
    const auto low = TableByte(table, address + 1);
    return high && low ? static_cast<std::uint16_t>(*high << 8 | *low) : 0;
}

void PutTableBytes(LoggerTable& table, std::size_t address, ByteView bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = address + i;
        const std::uint8_t byte = bytes[i];
        switch (at) {
            case 0: table.number = byte; break;
            case 1: table.statedLength = static_cast<std::uint16_t>(byte << 8 | LowByte(table.statedLength)); break;
            case 2: table.statedLength = static_cast<std::uint16_t>((table.statedLength & 0xFF00) | byte); break;
            case 3: table.kind = byte; break;
            default:
                if (at - kHeaderBytes < table.data.size()) table.data[at - kHeaderBytes] = byte;
                break;
        }
    }
}

std::string UnitText(std::uint8_t code, float& range) {
    switch (code) {
        case 0:
            if (range < 1.0F) {
                range *= 1000;
                return "mbars-G";
            }
            return "bars-G";
        case 1: return "bars-A";
        case 2: return "scf/hr";
        case 3: return "cuf/hr";
        case 4: return "scm/hr";
        case 5: return "cum/hr";
        case 6: return "ft/sec";
        case 7: return "m/sec";
        case 8: return "deg.C";
        case 9: return "deg.K";
        case 10: return "deg.F";
        case 12: return "volts";
        case 13: return "amps";
        case 14:
        case 21: return "cuft";
        case 15:
        case 20: return "cum";
        case 22: return "degrees";
        case 23: return "IWG";
        case 24: return "PSI";
        case 25: return "kPa";
        case 26: return "m";
        default: return fmt::format("Unit {}", code);
    }
}

}  // namespace qarv::comms
