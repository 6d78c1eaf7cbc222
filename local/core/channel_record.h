// One channel data file as the merge sees it: its header, how long its series runs, and how its events end.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/formats/data_file.h"

namespace qarv::local {

struct ChannelFileRecord {
    std::string folder;  // With a trailing backslash.
    std::uint16_t loggerId = 0;
    std::uint16_t channel = 0;
    std::string path;  // When empty, made from the three above.

    DataFileHeader header;
    std::uint64_t dataBytes = 0;  // Of whole records only: a torn last record does not count.
    Tenths end{};                 // From the header's start to the end of the series.
    std::size_t recordSize = 0;
    bool isEventFile = false;
    std::uint32_t lastEventTime = 0;  // As stored, flag bit included; 0 when there is no event.
    int trailingCount = 0;            // The events of its last tick, closing records not among them.
    bool endsWithEndRecord = false;   // The last record is the end of a series of events.
};

// "%s%04d_%02d.dat" of folder, logger id and channel.
[[nodiscard]] std::string ChannelFilePath(const std::string& folder, std::uint16_t loggerId, std::uint16_t channel);

// The record size of the strategies that the merge takes; 0 for the others (1 and 4 among them).
[[nodiscard]] std::size_t MergeRecordSize(Strategy strategy);

// Reads the header and works out the rest. False when the file cannot be opened alone, is shorter than a header, or
// holds a strategy the merge does not take, an interval of 0 or a month that does not exist.
[[nodiscard]] bool ReadChannelFileHeader(FileSystem& files, ChannelFileRecord& record);

// The same derivation for the bytes of a file already in memory.
[[nodiscard]] bool ReadChannelFileBytes(ByteView bytes, ChannelFileRecord& record);

// The record of a file that holds its header and nothing else yet.
void StartEmptySeries(ChannelFileRecord& record);

}  // namespace qarv::local
