#include "comms/handheld/handheld_dialogs.h"

#include <fmt/format.h>

namespace qarv::comms {
namespace {

constexpr std::size_t kLongestEdit = 254;
constexpr std::size_t kLongestSite = 29;
constexpr std::size_t kLongestChannel = 14;

std::string Cut(std::string_view text, std::size_t size) {
    return std::string(text.substr(0, size));
}

std::string StatusText(HandheldStatus status, const std::vector<std::string>& texts) {
    const auto code = static_cast<std::size_t>(status);
    return code < texts.size() ? texts[code] : "";
}

}  // namespace

FolderOutcome AcceptDownloadFolder(FileSystem& files, const std::string& folder,
                                   const std::function<bool(const std::string&)>& agreeToCreate) {
    const auto found = files.Find(folder);
    if (found && found->isFolder) return FolderOutcome::Accepted;
    if (!agreeToCreate(folder)) return FolderOutcome::KeepAsking;
    return files.EnsureFolder(folder) ? FolderOutcome::Accepted : FolderOutcome::CannotCreate;
}

std::string FolderCreateError(const std::string& folder) {
    return "Failed to create directory:\r\n\r\n" + folder + "\r\n\r\nPlease check your access privileges.";
}

std::optional<std::string> FolderOfChosenFile(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, slash));
}

std::vector<std::string> HandheldRow(const HandheldFile& file, HandheldFlow flow,
                                     const std::vector<std::string>& statusTexts) {
    const std::string status = StatusText(file.status, statusTexts);
    const std::string channel = fmt::format("{}", file.channel);
    if (flow == HandheldFlow::Manual) {
        return {file.newFileName, status, channel, file.channelName, fmt::format("{}", file.siteId), file.siteName};
    }
    return {file.newFileName, status, file.siteName, channel, file.channelName, file.handheldName};
}

int HandheldProgress(std::uint32_t received, std::uint32_t length) {
    if (length == 0 || received >= length) return 100;
    return static_cast<int>(std::uint64_t{received} * 100 / length);
}

bool MustAskBeforeClosing(ReceivedFiles& list) {
    return list.AnyPsionFileUnwritten();
}

PsionFileEntry StorePsionFileEdits(PsionFileEntry entry, std::string_view newName, std::string_view newSite,
                                   std::string_view newChannel) {
    const auto store = [](std::string& field, std::string_view edit, std::size_t size) {
        const std::string cut = Cut(edit, std::min(size, kLongestEdit));
        if (cut != field) field = cut;
    };
    store(entry.newName, newName, kLongestEdit);
    store(entry.newSite, newSite, kLongestSite);
    store(entry.newChannel, newChannel, kLongestChannel);
    return entry;
}

}  // namespace qarv::comms
