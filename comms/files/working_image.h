// The engine's copy of a logger's configuration image: the working file that it shares with the configuration editor,
// and the ".lgr" copy kept with a site's data files.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/formats/logger_image.h"
#include "comms/files/channel_file_list.h"

namespace qarv::comms {

// An absent working file gives the empty image. None when the file is there but cannot be read, or its tables are
// broken: a job must not go on from an image it could not read.
[[nodiscard]] std::optional<LoggerImage> LoadLoggerImage(FileSystem& files, std::string_view programFolder);

// Writes the image with its family byte set to the protocol spoken; the old file stays whole when that fails.
[[nodiscard]] bool SaveLoggerImage(FileSystem& files, std::string_view programFolder, LoggerImage image,
                                   ProtocolFamily protocol);

bool DeleteWorkingImage(FileSystem& files, std::string_view programFolder);

// Whether a job may use the image's tables with a logger of this protocol. An image of the other family holds
// nothing that this logger knows: a job that reads the tables starts it afresh, any other job refuses it.
enum class ImageFit { Fits, StartEmpty, Refuse };
[[nodiscard]] ImageFit CheckImageFamily(const LoggerImage& image, ProtocolFamily protocol, bool jobReadsTables);

// "D:\data\Reservoir(03).dat" keeps its image as "D:\data\Reservoir.lgr". None for a name without the channel suffix.
[[nodiscard]] std::optional<std::string> LgrPathFor(const ChannelFileRecord& entry);

// Copies the working file onto the ".lgr" of the first entry written in this job.
[[nodiscard]] bool CopyImageToLgr(FileSystem& files, std::string_view programFolder, const ChannelFileList& list);

}  // namespace qarv::comms
