// The channels received in the MANUAL flow of a handheld download, which the user renames and re-labels before they
// are written to their data files. The download adds to the list while the dialogs read and write it.
#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/base/file_system.h"
#include "comms/handheld/merge.h"

namespace qarv::comms {

struct PsionFileEntry {
    std::string receivedName;  // "DATA0101"
    std::string newName;       // Of the data file to write, without folder and extension.
    std::string folder;        // Where the received file is.
    std::string receivedSite, newSite;
    std::string receivedChannel, newChannel;
    std::string notes;
    bool written = false;  // Marked for writing.
};

class ReceivedFiles {
public:
    // Each waits at most a second for the list, and does nothing when it cannot have it.
    bool AddPsionFileEntry(const std::string& name, const std::string& folder, const std::string& site,
                           const std::string& notes, const std::string& channel);
    [[nodiscard]] std::optional<PsionFileEntry> GetPsionFileEntry(std::size_t n);
    bool SetPsionFileEntry(std::size_t n, const PsionFileEntry& entry);
    bool MarkPsionFileEntries(std::optional<std::size_t> n);  // None marks all.
    [[nodiscard]] bool AnyPsionFileUnwritten();
    [[nodiscard]] std::size_t Count();

    // Takes the first marked entry out of the list.
    [[nodiscard]] std::optional<PsionFileEntry> TakeMarked();

private:
    std::timed_mutex mutex_;
    std::list<PsionFileEntry> entries_;
};

// "C:\data\DATA0101.dat" gives "DATA0101".
[[nodiscard]] std::string FileBaseName(std::string_view path);

// Writes one entry to its data file: merged onto a file that exists under the new name, else a copy with the new
// labels in its header that replaces the received file in one move. False when it failed; the received file is kept.
[[nodiscard]] bool WritePsionFileEntry(FileSystem& files, MergeQuestions& questions, OverlapAnswer& forAll,
                                       const PsionFileEntry& entry, const std::string& dataFolder);

// Writes every marked entry, which leaves the list whatever the outcome. Gives those that failed, for the box "Failed
// to write to data file".
[[nodiscard]] std::vector<PsionFileEntry> WriteMarkedPsionFiles(ReceivedFiles& list, FileSystem& files,
                                                                MergeQuestions& questions,
                                                                const std::string& dataFolder);

}  // namespace qarv::comms
