#include "comms/handheld/received_files.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/data_file.h"

namespace qarv::comms {
namespace {

constexpr auto kListWait = std::chrono::seconds(1);
constexpr std::size_t kLongestSite = 29;
constexpr std::size_t kLongestMeasurand = 14;

}  // namespace

bool ReceivedFiles::AddPsionFileEntry(const std::string& name, const std::string& folder, const std::string& site,
                                      const std::string& notes, const std::string& channel) {
    if (name.empty()) return false;
    const std::unique_lock lock(mutex_, kListWait);
    if (!lock) return false;
    entries_.push_back({.receivedName = name,
                        .newName = name,
                        .folder = folder,
                        .receivedSite = site,
                        .newSite = site,
                        .receivedChannel = channel.empty() ? "Channel 1" : channel,
                        .newChannel = channel.empty() ? "Channel 1" : channel,
                        .notes = notes});
    return true;
}

std::optional<PsionFileEntry> ReceivedFiles::GetPsionFileEntry(std::size_t n) {
    const std::unique_lock lock(mutex_, kListWait);
    if (!lock || n >= entries_.size()) return std::nullopt;
    return *std::next(entries_.begin(), static_cast<std::ptrdiff_t>(n));
}

bool ReceivedFiles::SetPsionFileEntry(std::size_t n, const PsionFileEntry& entry) {
    const std::unique_lock lock(mutex_, kListWait);
    if (!lock || n >= entries_.size()) return false;
    PsionFileEntry& stored = *std::next(entries_.begin(), static_cast<std::ptrdiff_t>(n));
    const std::string notes = stored.notes;
    stored = entry;
    if (entry.notes.empty()) stored.notes = notes;
    return true;
}

bool ReceivedFiles::MarkPsionFileEntries(std::optional<std::size_t> n) {
    const std::unique_lock lock(mutex_, kListWait);
    if (!lock) return false;
    std::size_t index = 0;
    for (PsionFileEntry& entry : entries_) {
        if (!n || index++ == *n) entry.written = true;
    }
    return true;
}

bool ReceivedFiles::AnyPsionFileUnwritten() {
    const std::unique_lock lock(mutex_, kListWait);
    return lock && std::ranges::any_of(entries_, [](const auto& entry) { return !entry.written; });
}

std::size_t ReceivedFiles::Count() {
    const std::unique_lock lock(mutex_, kListWait);
    return lock ? entries_.size() : 0;
}

std::optional<PsionFileEntry> ReceivedFiles::TakeMarked() {
    const std::unique_lock lock(mutex_, kListWait);
    if (!lock) return std::nullopt;
    const auto marked = std::ranges::find_if(entries_, [](const auto& entry) { return entry.written; });
    if (marked == entries_.end()) return std::nullopt;
    PsionFileEntry entry = std::move(*marked);
    entries_.erase(marked);
    return entry;
}

std::string FileBaseName(std::string_view path) {
    return StemOf(path);
}

bool WritePsionFileEntry(FileSystem& files, MergeQuestions& questions, OverlapAnswer& forAll,
                         const PsionFileEntry& entry, const std::string& dataFolder) {
    const std::string received = JoinPath(entry.folder, entry.receivedName + ".dat");
    const std::string target = JoinPath(dataFolder, entry.newName + ".dat");
    const bool samePath = EqualNoCase(received, target);
    if (!samePath && files.Exists(target)) return MergeDataFiles(files, questions, forAll, received, target);

    const auto bytes = ReadWholeFile(files, received, Sharing::None);
    if (!bytes) return false;
    ByteReader in(*bytes);
    auto header = ReadDataFileHeader(in);
    if (!header) return false;
    if (entry.newSite != entry.receivedSite || entry.newChannel != entry.receivedChannel) {
        header->site = entry.newSite.substr(0, kLongestSite);
        header->measurand = entry.newChannel.substr(0, kLongestMeasurand);
    }
    PendingFile copy(files, target);
    copy.Write(EncodeDataFileHeader(*header));
    copy.Write(in.Rest());
    if (!(samePath ? copy.Commit() : copy.CommitAsNew())) return false;
    if (!samePath) files.Remove(received);
    return true;
}

std::vector<PsionFileEntry> WriteMarkedPsionFiles(ReceivedFiles& list, FileSystem& files, MergeQuestions& questions,
                                                  const std::string& dataFolder) {
    OverlapAnswer forAll;
    std::vector<PsionFileEntry> failed;
    while (auto entry = list.TakeMarked()) {
        if (!WritePsionFileEntry(files, questions, forAll, *entry, dataFolder)) failed.push_back(std::move(*entry));
    }
    return failed;
}

}  // namespace qarv::comms
