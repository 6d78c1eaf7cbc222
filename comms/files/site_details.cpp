#include "comms/files/site_details.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/data_file.h"
#include "common/formats/notepad.h"

namespace qarv::comms {
namespace {

constexpr int kSiteRecord = 2;

// "(03).dat"
constexpr std::size_t kChannelSuffixSize = 8;

std::string Cut(std::string_view text, std::size_t size) {
    return std::string(text.substr(0, size));
}

FileChoice Ask(SiteQuestions& questions, const std::string& path) {
    const FileChoice choice = questions.AskSave(path);
    return choice == FileChoice::None ? questions.AskSave(path) : choice;
}

CreateChoice AskCreate(SiteQuestions& questions, const std::string& path) {
    const CreateChoice choice = questions.AskCreate(path);
    return choice == CreateChoice::None ? questions.AskCreate(path) : choice;
}

}  // namespace

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

VskChannelFlags ChannelsFromFlags(ByteView memory) {
    VskChannelFlags result;
    for (std::size_t i = 0; i < result.flags.size() && 2 * i < memory.size(); ++i) {
        result.flags[i] = memory[2 * i];
        if ((result.flags[i] & 1) != 0) result.channels.push_back(static_cast<int>(i) + 1);
    }
    return result;
}

std::optional<int> PacketChannel(ByteView selectReply, ByteView readReply) {
    constexpr int kLastKind = 16;
    if (selectReply.empty() || selectReply[0] != 0 || readReply.size() < 4) return std::nullopt;
    if (readReply[3] < 1 || readReply[3] > kLastKind) return std::nullopt;
    return readReply[0];
}

std::string PacketSiteName(unsigned loggerId) {
    return fmt::format("{:04}", loggerId);
}

std::string SiteNameFromNotepad(Bytes& notepad) {
    std::string site;
    bool fromSiteLabel = false;
    for (const auto& [name, value] : NotepadPairs(notepad, kSiteRecord)) {
        const std::string upper = UpperCaseInPlace(notepad, name);
        if (upper.find("SITE NAME") != std::string::npos && !IsBlank(value.text)) {
            site = Cut(value.text, kLongestSiteName);
            break;
        }
        if (upper.find("SITE") != std::string::npos && !fromSiteLabel) {
            site = Cut(StripFileNameChars(upper) + value.text, kLongestSiteName);
            fromSiteLabel = true;
        }
    }
    return std::string(TrimRight(site));
}

FilesChecked CheckChannelFiles(FileSystem& files, const ChannelFileList& list, SiteQuestions& questions) {
    FileChoice lasting = FileChoice::None;
    for (const ChannelFileRecord& entry : list) {
        const std::string path = entry.Path();
        if (!files.Exists(path)) {
            switch (AskCreate(questions, path)) {
                case CreateChoice::Advanced: return FilesChecked::Advanced;
                case CreateChoice::Cancel: return FilesChecked::Cancelled;
                default: continue;
            }
        }
        FileChoice choice = lasting;
        if (choice == FileChoice::None) choice = Ask(questions, path);
        switch (choice) {
            case FileChoice::AppendAll:
            case FileChoice::OverwriteAll: lasting = choice; break;
            case FileChoice::Advanced: return FilesChecked::Advanced;
            case FileChoice::Cancel: return FilesChecked::Cancelled;
            default: break;
        }
        if (choice == FileChoice::Overwrite || choice == FileChoice::OverwriteAll) {
            if (!files.Remove(path)) {
                questions.ReportCannotDelete(path);
                return FilesChecked::Cancelled;
            }
        }
    }
    return FilesChecked::Ready;
}

std::optional<std::string> ExampleFileName(std::string_view base, const ChannelFileList& list) {
    if (list.empty()) return std::nullopt;
    return ChannelFileName(base, list.front().channel);
}

std::optional<std::string> FileBaseFromTitle(std::string_view title) {
    if (title.empty() || title == "*.dat") return std::nullopt;
    if (title.size() >= kChannelSuffixSize && title[title.size() - kChannelSuffixSize] == '(') {
        return std::string(title.substr(0, title.size() - kChannelSuffixSize));
    }
    const std::size_t point = title.rfind('.');
    if (point == std::string_view::npos) return std::nullopt;
    return std::string(title.substr(0, point));
}

std::optional<std::string> ReadDataFileSiteName(FileSystem& files, const std::string& path) {
    const auto file = files.Open(path, OpenMode::Read, Sharing::ReadWrite);
    const auto bytes = file ? ReadExactly(*file, 0, kSiteNameSize) : std::nullopt;
    if (!bytes) return std::nullopt;
    std::string name(UpToNul(AsText(*bytes)));
    if (name.empty()) return std::nullopt;
    return name;
}

std::vector<std::string> KnownSiteNames(FileSystem& files, const std::vector<std::string>& folders) {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        if (std::ranges::find_if(seen, [&](const auto& other) { return EqualNoCase(other, folder); }) != seen.end()) {
            continue;
        }
        seen.push_back(folder);
        for (const FileInfo& info : files.List(folder, "*.dat")) {
            if (info.isFolder) continue;
            const auto name = ReadDataFileSiteName(files, JoinPath(folder, info.name));
            if (name && std::ranges::find(names, *name) == names.end()) names.push_back(*name);
        }
    }
    return names;
}

}  // namespace qarv::comms
