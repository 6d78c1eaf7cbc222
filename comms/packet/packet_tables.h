// The tables of a packet logger as the engine keeps them in the configuration image, and the logger's units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/base/bytes.h"
#include "common/formats/logger_image.h"

namespace qarv::comms {

// A table's first four bytes, as the logger sends them: number, length (high byte first) and type.
struct PacketTableHeader {
    std::uint8_t number = 0;
    std::uint16_t length = 0;
    std::uint8_t type = 0;
};

[[nodiscard]] PacketTableHeader HeaderOf(const LoggerTable& table);

// The bytes read from a table, from its address 0, and the room it takes in the image.
[[nodiscard]] std::uint16_t TableReadSize(const PacketTableHeader& header);
[[nodiscard]] std::uint16_t TableImageSize(const PacketTableHeader& header);

// The image record of a table: its header, and room for the rest of it.
[[nodiscard]] LoggerTable MakePacketTable(const PacketTableHeader& header);

// Byte a of the table as the logger addresses it; none past the record's end.
[[nodiscard]] std::optional<std::uint8_t> TableByte(const LoggerTable& table, std::size_t address);
// Big-endian 16 bits at a; 0 past the record's end.
[[nodiscard]] std::uint16_t TableWord(const LoggerTable& table, std::size_t address);
// Puts bytes at table address a; what would pass the record's end is dropped.
void PutTableBytes(LoggerTable& table, std::size_t address, ByteView bytes);

// The text of a unit code. Pressures in gauge bars below 1 are shown in millibars: the range is scaled to match.
[[nodiscard]] std::string UnitText(std::uint8_t code, float& range);

}  // namespace qarv::comms
