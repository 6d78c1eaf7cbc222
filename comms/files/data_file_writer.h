// Creating, reading and repairing channel data files, as every download writer does it.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "common/base/clock.h"
#include "common/base/file_system.h"
#include "common/formats/data_file.h"
#include "common/formats/data_join.h"
#include "comms/core/debug_log.h"

namespace qarv::comms {

// Exactly count bytes of an open file from the offset; none, and a line in the log, when they cannot all be read.
[[nodiscard]] std::optional<Bytes> DataFile_GetFileEntry(FileSystem& files, File& file, DebugLog& log,
                                                         std::uint64_t offset, std::size_t count);

// The header of an open file. An interval that does not divide an hour is taken as the nearest one that does (the
// lower of two equally near); the file is not changed. An interval of 0 stays 0, which no writer accepts.
[[nodiscard]] std::optional<DataFileHeader> DataFile_GetDataFileHeader(FileSystem& files, File& file, DebugLog& log);

// The header of an open file as it is stored, for a writer that compares its interval itself; the log still tells how
// a reader corrects it.
[[nodiscard]] std::optional<DataFileHeader> DataFile_GetStoredHeader(FileSystem& files, File& file, DebugLog& log);

// The size of a record of the strategy; 0, and a line in the log, for a strategy that has no fixed records.
[[nodiscard]] std::size_t DataFile_RecordSize(Strategy strategy, DebugLog& log);

// Where a new file of samples starts: on a boundary of its interval, when the interval divides the minute or the hour.
// An interval from a second to below a minute that divides the minute takes the second down to a multiple of its
// seconds; one from a minute to below `alignedBelow` that divides the hour takes the minute down to a multiple of its
// minutes, and the second to 0. Any other interval, one below a second among them, keeps the start.
[[nodiscard]] DateTime AlignedStart(DateTime start, Tenths interval, Tenths alignedBelow);

// The name under which an existing file is kept when a new one takes its place: "0012_03_2.dat" for the first free n.
[[nodiscard]] std::string FreeKeptName(FileSystem& files, std::string_view path);

// A new file holding only the header (and, for events with dummyPoint, a first record of zeros), open to read and
// write. An existing file of that name is first kept under FreeKeptName. Null when the file cannot be made; nothing is
// then left half-written.
[[nodiscard]] std::unique_ptr<File> DataFile_CreateNewDataFile(FileSystem& files, DebugLog& log,
                                                               const std::string& path, const DataFileHeader& header,
                                                               bool dummyPoint);

// Renames, and tries once more after a pause. False when both attempts failed.
[[nodiscard]] bool DataFile_MoveFile(FileSystem& files, Clock& clock, DebugLog& log, const std::string& from,
                                     const std::string& to);

// Engineering values of a record: one, or four for statistics. A missing record gives 2^32 as its first value; an
// unknown strategy gives none.
inline constexpr double kMissingValue = 4294967296.0;
[[nodiscard]] std::optional<std::array<double, 4>> DataFile_DecodeValue(Strategy strategy, float offset, float range,
                                                                        ByteView record);

// Undoes the wrap of a shaft encoder's 14-bit count in the default file of that channel: a jump of more than 8 units
// from one sample to the next is taken as a turn of the count. The file is replaced in one move.
enum class ShaftFix { NoFile, NotShaftEncoder, CheckedOk, Updated, Failed };
ShaftFix DataFile_ShaftEncoderFileFix(FileSystem& files, DebugLog& log, std::string_view programFolder, unsigned logger,
                                      int channel);

}  // namespace qarv::comms
