// The line type file, in which Graph remembers how the user likes each kind of data drawn, and in which units.
#pragma once

#include <array>

#include "common/formats/data_file.h"

namespace qarv {

inline constexpr const char* kLineTypesFile = "graflins.prf";

inline constexpr std::size_t kLineTypeRecordSize = 68;
inline constexpr std::size_t kLineTypeNameSize = 20;
inline constexpr int kLineColourCount = 16;
inline constexpr int kPenStyleCount = 5;

struct LinePen {
    int colour = 0;  // Below kLineColourCount.
    int style = 0;   // Below kPenStyleCount.

    bool operator==(const LinePen&) const = default;
};

struct RowStyle {
    LinePen pen;
    bool shown = false;

    bool operator==(const RowStyle&) const = default;
};

// How a standard deviation is drawn: as a band around the mean, or as a value of its own.
enum class DeviationMethod : std::uint8_t { Mean, Zero };

struct LineLook {
    std::array<RowStyle, 4> rows;  // Maximum, minimum, mean and standard deviation.
    DeviationMethod deviation = DeviationMethod::Zero;
    LinePen lockPen;

    bool operator==(const LineLook&) const = default;
};

// Whether every number names an entry of its table.
[[nodiscard]] bool IsValid(const LineLook& look);

struct LineTypeRecord {
    std::string name;
    Strategy strategy{};
    std::string units;
    float range = 0;
    float offset = 0;
    LineLook look;
    std::string convertedUnits;

    bool operator==(const LineTypeRecord&) const = default;
};

// The type of some data is the first record of its strategy and units whose range is within one per cent of its own.
// None when there is no such record, or it is damaged.
[[nodiscard]] std::optional<LineTypeRecord> FindLineType(FileSystem& files, const std::string& path,
                                                         const DataFileHeader& data);

// Replaces the type of such data, or adds one.
bool SaveLineType(FileSystem& files, const std::string& path, const LineTypeRecord& type);

// The file goes with its last record.
bool DeleteLineType(FileSystem& files, const std::string& path, const DataFileHeader& data);

}  // namespace qarv
