// The channel data files of one download: one entry for each channel, with the name and folder of its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qarv::comms {

inline constexpr std::size_t kChannelNameSize = 16;  // With its terminator; 14 characters can be typed.
inline constexpr std::size_t kTypedChannelName = 14;

struct ChannelFileRecord {
    bool inUse = false;
    bool written = false;      // A writer put data in the file during this job.
    std::uint8_t channel = 0;  // From 1.
    std::string fileName;      // Such as "Reservoir(01).dat".
    std::string folder;
    std::string channelName;  // The measurand of a new file.

    [[nodiscard]] std::string Path() const;
};

using ChannelFileList = std::vector<ChannelFileRecord>;

// The entry of that channel (from 1); null when the download has none.
[[nodiscard]] const ChannelFileRecord* FindChannelFile(const ChannelFileList& list, int channel);
[[nodiscard]] ChannelFileRecord* FindChannelFile(ChannelFileList& list, int channel);

// The text without the characters that a file name cannot hold, nor those that would lead out of its folder:
// / \ : " ? * < > |
[[nodiscard]] std::string StripFileNameChars(std::string_view text);

// "Reservoir(01).dat". The base loses what StripFileNameChars removes, so that it names a file in the folder.
[[nodiscard]] std::string ChannelFileName(std::string_view base, int channel);

// The name that a channel's file has when nothing else names it: "0042_01.dat", or "0042_01.003" for a copy.
[[nodiscard]] std::string DefaultDataFileName(unsigned logger, int channel, int copy = -1);

// Where data files go: the setting, or "data" in the program's folder.
[[nodiscard]] std::string DataFolder(std::string_view setting, std::string_view programFolder);

// Where a data file of that name is: a name with a drive or a leading backslash as it is, any other in the program's
// data folder; without a name, the default one.
[[nodiscard]] std::string DataFile_BuildPath(std::string_view programFolder, std::string_view name, unsigned logger,
                                             int channel, int copy = -1);

// An entry for each channel, named after the base, in the folder. Channel names are kept where the list already has
// entries for them.
void FillChannelFileList(ChannelFileList& list, const std::vector<int>& channels, std::string_view base,
                         std::string_view folder);

}  // namespace qarv::comms
