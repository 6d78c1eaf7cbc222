#include "local/core/entries.h"

#include <algorithm>

#include "common/base/text.h"

namespace qarv::local {
namespace {

constexpr std::size_t kZkjChannelAt = 8;  // In a path that starts with the drive letter and colon.

bool HasChannelDigits(std::string_view path) {
    return path.size() > kZkjChannelAt + 1 && IsDigit(path[kZkjChannelAt]) && IsDigit(path[kZkjChannelAt + 1]);
}

HandheldEntry* FindLogger(const EntryList& entries, std::uint16_t loggerId) {
    // Site entries carry id 0 as well; they are not loggers.
    const auto found = std::ranges::find_if(
        entries, [&](const auto& entry) { return !entry->isZkjSite && entry->loggerId == loggerId; });
    return found == entries.end() ? nullptr : found->get();
}

HandheldEntry* FindSite(const EntryList& entries, const std::string& key) {
    const auto found =
        std::ranges::find_if(entries, [&](const auto& entry) { return entry->isZkjSite && entry->zkjKey == key; });
    return found == entries.end() ? nullptr : found->get();
}

}  // namespace

std::shared_ptr<HandheldEntry> NewEntry(const std::string& dataFolder) {
    auto entry = std::make_shared<HandheldEntry>();
    entry->dataFolder = dataFolder;
    return entry;
}

bool IsUnsafeHandheldName(std::string_view name) {
    return name.empty() || name.find_first_of("\\/:") != std::string_view::npos;
}

std::optional<std::uint16_t> LoggerIdOfName(std::string_view name) {
    int id = 0;
    std::size_t digits = 0;
    while (digits < 4 && digits < name.size() && IsDigit(name[digits])) {
        id = id * 10 + (name[digits] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint16_t>(id);
}

std::optional<int> ChannelOfDatName(std::string_view name) {
    if (name.size() < 6 || !std::all_of(name.begin(), name.begin() + 4, IsDigit) || name[4] != '_') {
        return std::nullopt;
    }
    int channel = 0;
    std::size_t digits = 0;
    while (digits < 2 && 5 + digits < name.size() && IsDigit(name[5 + digits])) {
        channel = channel * 10 + (name[5 + digits] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return channel;
}

int ChannelOfZkjName(std::string_view nameWithDrive, int index) {
    if (nameWithDrive.size() > kZkjChannelAt && nameWithDrive[kZkjChannelAt] != '.') {
        const auto number = LeadingInteger(nameWithDrive.substr(kZkjChannelAt, 2));
        // A sign makes no channel: "-1" would count as channel -1.
        if (number && *number >= 0) return static_cast<int>(*number);
    }
    return index + 1;
}

std::string ZkjSiteKey(std::string_view path) {
    std::string key(path);
    if (HasChannelDigits(path)) key.replace(kZkjChannelAt, 2, "xx");
    return key;
}

ListedFile ClassifyListedName(std::string_view driveName, std::string_view name) {
    ListedFile file;
    if (IsUnsafeHandheldName(name)) return file;
    const std::string upper = ToUpper(name);
    if (upper.find("ZKJ") != std::string::npos) {
        file.kind = ListedFile::Kind::Zkj;
        file.zkjPath = std::string(driveName.substr(0, 2)) + upper;
        return file;
    }
    const auto id = LoggerIdOfName(name);
    if (!id) return file;
    file.kind = ListedFile::Kind::Logger;
    file.loggerId = *id;
    file.isDat = upper.find("DAT") != std::string::npos;
    file.isLgr = upper.find("LGR") != std::string::npos;
    // A channel file without a channel cannot be merged or named on the PC.
    if (file.isDat && !ChannelOfDatName(name)) file.isDat = false;
    if (!file.isDat && !file.isLgr) file.kind = ListedFile::Kind::Skip;
    return file;
}

void InterrogationList::AddLoggerFile(std::uint16_t loggerId, bool hasLgr, bool hasDat) {
    HandheldEntry* entry = FindLogger(entries_, loggerId);
    if (!entry) {
        entries_.push_back(NewEntry(dataFolder_));
        entry = entries_.back().get();
        entry->loggerId = loggerId;
    }
    entry->hasDat = entry->hasDat || hasDat;
    entry->hasLgr = entry->hasLgr || hasLgr;
    entry->statusText.clear();
    if (entry->hasLgr) entry->statusText = "LGR";
    if (entry->hasDat) entry->statusText += entry->statusText.empty() ? "DAT" : ", DAT";
    entry->previousText = entry->statusText;
}

void InterrogationList::AddZkjFile(const std::string& path) {
    const std::string key = ZkjSiteKey(path);
    const std::string channel = HasChannelDigits(path) ? path.substr(kZkjChannelAt, 2) : std::string();
    HandheldEntry* entry = FindSite(entries_, key);
    if (!entry) {
        entries_.push_back(NewEntry(dataFolder_));
        entry = entries_.back().get();
        entry->isZkjSite = true;
        entry->zkjKey = key;
    }
    if (channel.empty()) return;
    if (!entry->statusText.empty()) entry->statusText += ", ";
    entry->statusText += channel;
}

void InterrogationList::Add(const ListedFile& file) {
    switch (file.kind) {
        case ListedFile::Kind::Zkj: AddZkjFile(file.zkjPath); break;
        case ListedFile::Kind::Logger: AddLoggerFile(file.loggerId, file.isLgr, file.isDat); break;
        case ListedFile::Kind::Skip: break;
    }
}

bool FileList::Holds(const std::vector<std::string>& names, const std::string& name) const {
    return std::ranges::any_of(names, [&](const std::string& held) {
        return match_ == NameMatch::Exact ? held == name : EqualNoCase(held, name);
    });
}

void FileList::AddLoggerFile(std::uint16_t loggerId, bool isLgr, bool isDat, const std::string& folder,
                             const std::string& name) {
    HandheldEntry* entry = FindLogger(entries_, loggerId);
    if (!entry) {
        if (!ownsEntries_) return;
        entries_.push_back(NewEntry(dataFolder_));
        entry = entries_.back().get();
        entry->loggerId = loggerId;
    }
    if (isDat) {
        entry->hasDat = true;
        if (entry->datFolder.empty()) entry->datFolder = folder;
    }
    if (isLgr) {
        entry->hasLgr = true;
        if (entry->lgrFolder.empty()) entry->lgrFolder = folder;
    }
    entry->statusText.clear();
    // Data files of one logger come from the first folder in which one was seen.
    if (isDat && entry->datFolder == folder && !Holds(entry->datFiles, name)) entry->datFiles.push_back(name);
}

void FileList::AddZkjFile(const std::string& path) {
    const std::string key = ZkjSiteKey(path);
    HandheldEntry* entry = FindSite(entries_, key);
    if (!entry) {
        if (!ownsEntries_) return;
        entries_.push_back(NewEntry(dataFolder_));
        entry = entries_.back().get();
        entry->isZkjSite = true;
        entry->zkjKey = key;
    }
    entry->statusText.clear();
    if (!Holds(entry->zkjFiles, path)) entry->zkjFiles.push_back(path);
}

void FileList::Add(const ListedFile& file, const std::string& folder, const std::string& name) {
    switch (file.kind) {
        case ListedFile::Kind::Zkj: AddZkjFile(file.zkjPath); break;
        case ListedFile::Kind::Logger: AddLoggerFile(file.loggerId, file.isLgr, file.isDat, folder, name); break;
        case ListedFile::Kind::Skip: break;
    }
}

}  // namespace qarv::local
