// The loggers and sites found on a handheld, and how the names of its files are sorted into them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qarv::local {

// The images of an entry in the lists.
enum class EntryImage : int { Blank = 0, Done = 1, Failed = 2, Working = 3, Chart = 4, Settings = 5, Gaps = 6 };

// One logger (its .DAT files and .LGR image) or one site of ZKJ files, as a route operation sees it.
struct HandheldEntry {
    std::uint16_t loggerId = 0;
    EntryImage image = EntryImage::Blank;
    std::string details;  // Lines ending in CR LF.
    std::string siteName;
    std::string statusText;
    std::string previousText;
    bool isZkjSite = false;
    std::string zkjKey;  // Drive letter and colon, then the name with its channel as "xx".

    std::string dataFolder;  // The PC's.
    std::string siteNameOverride;
    std::string fileStem;
    bool hasLgr = false;
    bool hasDat = false;
    std::vector<std::string> datFiles;
    std::vector<std::string> zkjFiles;  // Each with the drive letter and colon in front.
    std::string lgrFolder;
    std::string datFolder;
};

using EntryList = std::vector<std::shared_ptr<HandheldEntry>>;

// The room for a path in the engine's path record, its terminating zero included.
inline constexpr std::size_t kMachinePathSize = 260;

[[nodiscard]] inline bool FitsMachinePath(const std::string& path) {
    return path.size() < kMachinePathSize;
}

// A listed name that could lead a path elsewhere.
[[nodiscard]] bool IsUnsafeHandheldName(std::string_view name);

// The logger id at the start of a .DAT or .LGR name: up to four digits. None when the name starts otherwise.
[[nodiscard]] std::optional<std::uint16_t> LoggerIdOfName(std::string_view name);

// The channel of a channel file named like 0007_03.DAT.
[[nodiscard]] std::optional<int> ChannelOfDatName(std::string_view name);

// The channel of a ZKJ file, from its 7th and 8th characters; without a number there, index + 1.
[[nodiscard]] int ChannelOfZkjName(std::string_view nameWithDrive, int index);

// The key that groups the channel files of one ZKJ site: the path with its channel digits as "xx".
[[nodiscard]] std::string ZkjSiteKey(std::string_view path);

// What a name in a listing stands for.
struct ListedFile {
    enum class Kind { Skip, Zkj, Logger } kind = Kind::Skip;
    std::string zkjPath;  // Drive letter, colon, upper-cased name.
    std::uint16_t loggerId = 0;
    bool isDat = false;
    bool isLgr = false;
};

[[nodiscard]] ListedFile ClassifyListedName(std::string_view driveName, std::string_view name);

// The interrogation's entries: one for each logger id and one for each ZKJ site, with the texts of the page's lists.
class InterrogationList {
public:
    explicit InterrogationList(std::string dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}

    void AddLoggerFile(std::uint16_t loggerId, bool hasLgr, bool hasDat);
    void AddZkjFile(const std::string& path);
    void Add(const ListedFile& file);

    [[nodiscard]] const EntryList& Entries() const { return entries_; }
    [[nodiscard]] EntryList Take() { return std::move(entries_); }

private:
    EntryList entries_;
    std::string dataFolder_;
};

// The entries of a read or a delete, with the folders and names of their files. With a selection, files of other
// entries are passed over; without, each new logger or site gets an entry.
class FileList {
public:
    // How a name is compared with those already kept: the read compares exactly, the delete ignores case.
    enum class NameMatch { Exact, IgnoreCase };

    FileList(EntryList entries, bool ownsEntries, NameMatch match, std::string dataFolder)
        : entries_(std::move(entries)), ownsEntries_(ownsEntries), match_(match), dataFolder_(std::move(dataFolder)) {}

    void AddLoggerFile(std::uint16_t loggerId, bool isLgr, bool isDat, const std::string& folder,
                       const std::string& name);
    void AddZkjFile(const std::string& path);
    void Add(const ListedFile& file, const std::string& folder, const std::string& name);

    [[nodiscard]] EntryList& Entries() { return entries_; }
    [[nodiscard]] bool OwnsEntries() const { return ownsEntries_; }

private:
    [[nodiscard]] bool Holds(const std::vector<std::string>& names, const std::string& name) const;

    EntryList entries_;
    bool ownsEntries_;
    NameMatch match_;
    std::string dataFolder_;
};

// A new entry, whose PC data folder is the one given.
[[nodiscard]] std::shared_ptr<HandheldEntry> NewEntry(const std::string& dataFolder);

// The handheld's folders.
inline constexpr char kDatFolder[] = "BRINDMOR\\DAT\\";
inline constexpr char kLgrFolder[] = "BRINDMOR\\LGR\\";

}  // namespace qarv::local
