// Joins a data file received from a handheld onto an existing data file of the same series, in time order.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"

namespace qarv::comms {

// Why a merge stopped. Each has a box of two string-table texts: the message at this id and its caption at the next.
enum class MergeFailure {
    RangesDiffer = 2130,
    StrategiesDiffer = 2132,
    NoLength = 2134,
    ReadFailed = 2136,
    WriteFailed = 2138,
    NoTemporaryFile = 2140,
    ShortRead = 2146,  // The file ended before its size said.
    NoMemory = 2148,
};

// The answers of "Choose File Overlap Priority".
enum class OverlapChoice { None = 0, OldFile = 1, NewFile = 2, OldForAll = 3, NewForAll = 4 };

class MergeQuestions {
public:
    virtual ~MergeQuestions() = default;

    // A message box with a stop icon.
    virtual void ShowError(MergeFailure failure) = 0;

    // Which file's records to keep where both have some.
    [[nodiscard]] virtual OverlapChoice AskOverlap(const std::string& oldPath, const std::string& newPath) = 0;

    // The notice that follows a merge across a gap.
    virtual void ShowGapMerged() = 0;

    // The files are not joined: across their gap the data file library could not read the result.
    virtual void ShowGapTooLong() = 0;
};

// An answer "for All", which lasts while one set of files is written.
struct OverlapAnswer {
    std::optional<bool> newWins;
};

// The joined series replaces the existing file and the received file is deleted. False after any failure, which
// leaves both files as they were; the boxes say why (a file that cannot be opened or read says nothing).
[[nodiscard]] bool MergeDataFiles(FileSystem& files, MergeQuestions& questions, OverlapAnswer& forAll,
                                  const std::string& receivedPath, const std::string& existingPath);

}  // namespace qarv::comms
