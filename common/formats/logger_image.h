// The logger configuration image (".lgr" and the working file): a header, then numbered tables of several kinds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"

namespace qarv {

// The image that passes between the comms handler and the configuration editor, in the programs' folder.
inline constexpr char kWorkingImageName[] = "0000.tmp";

// The working file in the programs' folder, which ends in a backslash or is empty.
[[nodiscard]] std::string WorkingImagePath(std::string_view programFolder);

inline constexpr std::size_t kImageHeaderSize = 60;
inline constexpr std::size_t kTableHeaderSize = 7;
inline constexpr std::size_t kLargestTable = 0xFFFF - 5;

enum class ProtocolFamily : std::uint8_t { Packet = 0, Vsk = 1, VskGsm = 2 };

// The kinds of table in the image of a VSK logger. A table's number there is its kind.
enum class VskTable : std::uint8_t { Identity, ClockCheck, Memory, HighMemory, Notepad, Profiles, Spare };

[[nodiscard]] std::size_t VskTableSize(VskTable kind);

struct LoggerTable {
    static constexpr std::uint8_t kChanged = 0x01;  // On the PC; still to be written to the logger.

    std::uint8_t flags = 0;
    std::uint8_t number = 0;

    // The data's size plus 4 in the tables that the PC makes up; a packet logger states a length of its own. Never
    // trust it as a size: only `data` says how many bytes there are.
    std::uint16_t statedLength = 0;

    std::uint8_t kind = 0;
    Bytes data;  // At most kLargestTable bytes.

    [[nodiscard]] bool IsChanged() const { return (flags & kChanged) != 0; }
    void MarkChanged() { flags |= kChanged; }

    bool operator==(const LoggerTable&) const = default;
};

[[nodiscard]] LoggerTable MakeTable(std::uint8_t number, std::uint8_t kind, Bytes data);

// A table of zeros, of the size that its kind has.
[[nodiscard]] LoggerTable MakeVskTable(VskTable kind);

// Reading an image and writing it again changes no byte up to the end of its tables.
struct LoggerImage {
    Bytes header = Bytes(kImageHeaderSize);  // Always of this size.
    std::vector<LoggerTable> tables;

    [[nodiscard]] ProtocolFamily Family() const;
    [[nodiscard]] bool IsVsk() const { return Family() != ProtocolFamily::Packet; }
    void SetFamily(ProtocolFamily family);

    [[nodiscard]] std::string SiteName() const;
    void SetSiteName(std::string_view name);

    // The first table with that number or kind; null when there is none.
    [[nodiscard]] const LoggerTable* FindTableRecord(int number) const;
    [[nodiscard]] LoggerTable* FindTableRecord(int number);
    [[nodiscard]] const LoggerTable* FindKind(int kind) const;
    [[nodiscard]] LoggerTable* FindKind(int kind);
    [[nodiscard]] const LoggerTable* FindKind(VskTable kind) const { return FindKind(static_cast<int>(kind)); }
    [[nodiscard]] LoggerTable* FindKind(VskTable kind) { return FindKind(static_cast<int>(kind)); }

    bool operator==(const LoggerImage&) const = default;
};

enum class BrokenTables {
    Refuse,         // For whoever would write the image back.
    KeepWholeOnes,  // For whoever only looks something up: the tables end where the damage starts.
};

// None when the header is cut short or, if so asked, when a table or the mark that ends the tables is. Bytes after
// that mark are ignored.
[[nodiscard]] std::optional<LoggerImage> ReadLoggerImage(ByteView bytes, BrokenTables broken = BrokenTables::Refuse);
[[nodiscard]] Bytes EncodeLoggerImage(const LoggerImage& image);

}  // namespace qarv
