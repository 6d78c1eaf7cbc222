// What the data file library tells about an open series, and the fixed record in which that crosses to its callers.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/formats/data_file.h"

namespace qarv::datafiles {

// Names an open series. Handles start at 1000.
enum class DataHandle : std::uint16_t { None = 0 };

enum class ItemKind : std::uint8_t {
    DataFile = 0,
    HandheldFile = 1,
    PartList = 2,

    // The nodes of a sum.
    Add = '+',
    Subtract = '-',
    Multiply = '*',
    Divide = '/',
    Constant = 'k',
    Rescale = 'm',
};

enum class CacheCopy : std::uint8_t { Main = 0, Temporary = 1, None = 255 };

inline constexpr std::size_t kFileNameSize = 16;
inline constexpr std::size_t kStateLabelSize = 11;

struct DataInfo {
    // The series as it is presented.
    DataHandle handle{};
    ItemKind kind{};
    DataFileHeader header;
    Strategy
        fileStrategy{};  // Time-stamped values are presented under the strategy of their values; this is their own.
    std::int32_t sampleCount = 0;
    double scale = 0;       // The raw value that stands for the header's range.
    double valueLimit = 0;  // The largest raw value.
    std::string lowLabel;   // The names of a state's two values.
    std::string highLabel;

    // Where it comes from.
    std::string fileName;
    std::string mainPath;  // Empty for a sum, and for a data file that has only a temporary copy.
    std::string tempPath;
    std::uint16_t loggerId = 0;
    std::uint16_t channel = 0;
    bool isTemporary = false;

    // The text that was opened; of a sum, what follows the '='. The record holds not the text but the handle of a
    // movable memory block with it, which lives as long as the series.
    std::string definition;
    std::uint64_t definitionBlock = 0;

    // The two copies of a data file. For a node of a sum, the headers are those of its operands.
    DataFileHeader mainHeader;
    DataFileHeader tempHeader;
    std::int32_t mainCount = 0;
    std::int32_t tempCount = 0;
    std::int32_t copyOffset = 0;  // Intervals from the start of the temporary copy to that of the main one.

    // Time-stamped records.
    std::uint8_t eventRecordSize = 0;
    std::uint32_t mainEventRecords = 0;
    std::uint32_t tempEventRecords = 0;
    std::int32_t eventCursor = 0;

    // The records that are in memory.
    CacheCopy cacheCopy{};
    std::int32_t cacheStart = 0;
    std::uint16_t cacheSize = 0;

    // Inferred flow adds up the samples from one position in the day to another.
    std::int16_t runningValue = 0;
    std::int32_t inferenceFrom = 0;
    std::int32_t inferenceTo = 0;
    std::int32_t dayStartIndex = 0;
    std::int32_t samplesPerDay = 0;

    // A node of a sum.
    DataHandle leftOperand{};
    DataHandle rightOperand{};
    std::int32_t leftShift = 0;
    std::int32_t rightShift = 0;
    std::array<double, 4> coefficients{};
    bool divisorAdjust = false;
    bool rangeGiven = false;

    // A handheld-route file. A part list keeps its own header in the place of the text.
    double preambleLevel = -300;
    Bytes zkjPreamble;
    Bytes zkjTextHeader;
    Bytes zkjChannelSettings;

    [[nodiscard]] bool IsSum() const { return kind > ItemKind::PartList; }
    [[nodiscard]] double EngineeringValue(double raw) const { return raw * header.range / scale + header.offset; }
};

// The two builds of the library differ in the room for paths and in the size of floating-point fields.
struct RecordLayout {
    std::size_t size;
    std::size_t pathSize;
    bool hasDoubles;
};

inline constexpr RecordLayout kDataInfoRecord{.size = 2083, .pathSize = 512, .hasDoubles = true};
inline constexpr RecordLayout kOlderDataInfoRecord{.size = 1231, .pathSize = 100, .hasDoubles = false};

[[nodiscard]] Bytes EncodeDataInfo(const DataInfo& info, const RecordLayout& layout = kDataInfoRecord);

// Leaves the definition empty.
[[nodiscard]] std::optional<DataInfo> ReadDataInfo(ByteView record, const RecordLayout& layout = kDataInfoRecord);

}  // namespace qarv::datafiles
