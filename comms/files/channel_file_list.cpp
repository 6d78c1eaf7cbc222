#include "comms/files/channel_file_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "common/base/path.h"

namespace qarv::comms {

std::string ChannelFileRecord::Path() const {
    return JoinPath(folder, fileName);
}

const ChannelFileRecord* FindChannelFile(const ChannelFileList& list, int channel) {
    const auto found =
        std::ranges::find_if(list, [&](const auto& entry) { return entry.inUse && entry.channel == channel; });
    return found == list.end() ? nullptr : &*found;
}

ChannelFileRecord* FindChannelFile(ChannelFileList& list, int channel) {
    return const_cast<ChannelFileRecord*>(FindChannelFile(std::as_const(list), channel));
}

std::string StripFileNameChars(std::string_view text) {
    constexpr std::string_view kForbidden = "/\\:\"?*<>|";
    std::string stripped;
    std::ranges::copy_if(text, std::back_inserter(stripped),
                         [&](char c) { return kForbidden.find(c) == std::string_view::npos; });
    return stripped;
}

std::string ChannelFileName(std::string_view base, int channel) {
    return fmt::format("{}({:02}).dat", StripFileNameChars(base), channel);
}

std::string DefaultDataFileName(unsigned logger, int channel, int copy) {
    if (copy < 0) return fmt::format("{:04}_{:02}.dat", logger, channel);
    return fmt::format("{:04}_{:02}.{:03}", logger, channel, copy);
}

std::string DataFolder(std::string_view setting, std::string_view programFolder) {
    if (!setting.empty()) return std::string(setting);
    return JoinPath(programFolder, "data");
}

std::string DataFile_BuildPath(std::string_view programFolder, std::string_view name, unsigned logger, int channel,
                               int copy) {
    const std::string dataFolder = JoinPath(programFolder, "data");
    if (name.empty()) return JoinPath(dataFolder, DefaultDataFileName(logger, channel, copy));
    const bool absolute = name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    return absolute ? std::string(name) : JoinPath(dataFolder, name);
}

void FillChannelFileList(ChannelFileList& list, const std::vector<int>& channels, std::string_view base,
                         std::string_view folder) {
    list.resize(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        ChannelFileRecord& entry = list[i];
        entry.inUse = true;
        entry.channel = static_cast<std::uint8_t>(channels[i]);
        entry.fileName = ChannelFileName(base, channels[i]);
        entry.folder = std::string(folder);
    }
}

}  // namespace qarv::comms
