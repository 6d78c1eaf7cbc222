#include "comms/files/working_image.h"

#include <algorithm>

#include "common/base/path.h"

namespace qarv::comms {
namespace {

// "(03).dat"
constexpr std::size_t kChannelSuffixSize = 8;

}  // namespace

std::optional<LoggerImage> LoadLoggerImage(FileSystem& files, std::string_view programFolder) {
    const std::string path = WorkingImagePath(programFolder);
    if (!files.Exists(path)) return LoggerImage{};
    const auto bytes = ReadWholeFile(files, path, Sharing::None);
    if (!bytes) return std::nullopt;
    return ReadLoggerImage(*bytes);
}

bool SaveLoggerImage(FileSystem& files, std::string_view programFolder, LoggerImage image, ProtocolFamily protocol) {
    image.SetFamily(protocol);
    return WriteWholeFile(files, WorkingImagePath(programFolder), EncodeLoggerImage(image));
}

bool DeleteWorkingImage(FileSystem& files, std::string_view programFolder) {
    return files.Remove(WorkingImagePath(programFolder));
}

ImageFit CheckImageFamily(const LoggerImage& image, ProtocolFamily protocol, bool jobReadsTables) {
    const bool vskLogger = protocol != ProtocolFamily::Packet;
    if (image.tables.empty() || image.IsVsk() == vskLogger) return ImageFit::Fits;
    return jobReadsTables ? ImageFit::StartEmpty : ImageFit::Refuse;
}

std::optional<std::string> LgrPathFor(const ChannelFileRecord& entry) {
    if (entry.fileName.size() < kChannelSuffixSize) return std::nullopt;
    const std::string stem = entry.fileName.substr(0, entry.fileName.size() - kChannelSuffixSize);
    return JoinPath(entry.folder, stem + ".lgr");
}

bool CopyImageToLgr(FileSystem& files, std::string_view programFolder, const ChannelFileList& list) {
    const auto written = std::ranges::find_if(list, [](const auto& entry) { return entry.inUse && entry.written; });
    if (written == list.end()) return false;
    const auto target = LgrPathFor(*written);
    const auto bytes = ReadWholeFile(files, WorkingImagePath(programFolder));
    return target && bytes && WriteWholeFile(files, *target, *bytes);
}

}  // namespace qarv::comms
